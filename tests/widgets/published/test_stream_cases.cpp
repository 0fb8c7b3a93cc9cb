// A table of component-stream cases, each written in this process and read by another process
// of this binary: a form with a chart, two series and a function feeding one from the other;
// two components of one name in one owner; settings set to the value their owner builds and to
// another; a grid whose filter hides rows; axis tools after the series; combo boxes. Each case
// prints one line "STREAMCASE | case | expected | got | pass/fail".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/StringList.h"
#include "platform/Streaming.h"
#include "platform/TestRig.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Edit.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/Graphics.h"
#include "support/TestSupport.h"
#include "widgets/chart/Chart.h"
#include "widgets/chart/ChartAxis.h"
#include "widgets/chart/ChartAxisPanel.h"
#include "widgets/chart/ChartBarSeries.h"
#include "widgets/chart/ChartFastLine.h"
#include "widgets/chart/ChartFunctions.h"
#include "widgets/chart/ChartLineSeries.h"
#include "widgets/chart/ChartSeries.h"
#include "widgets/chart/ChartTools.h"
#include "widgets/html/WinXP.h"
#include "widgets/memo/ExMemo.h"
#include "widgets/memo/Gutter.h"
#include "widgets/edit/ExCombo.h"
#include "widgets/edit/ExEdit.h"
#include "widgets/edit/ExMaskEdit.h"
#include "widgets/edit/ParamTree.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/GrdCombo.h"
#include "widgets/grid/GridOptions.h"

namespace streamcases {

// An axis tool of the test's own: the engine has no concrete tool class.
class TCaseAxisTool : public chart::TChartCustomToolAxis {
public:
    using chart::TChartCustomToolAxis::TChartCustomToolAxis;
};

}  // namespace streamcases

namespace {

using platform::TComponent;
using Report = std::map<std::string, std::string>;

// This variable tells the two roles apart. ReadElsewhere sets it for the child process to the
// folder that holds the streams, and ReadAsChild takes its absence to mean that this process is
// the writer.
const char* const kVar = "KORVELO_STREAM_CASES_DIR";

// The registration sits in the initialiser of a function-local static, which the language runs
// once, so the builders and tests that call this again register nothing a second time.
void RegisterTool()
{
    static const bool once = [] {
        platform::RegisterClass("TCaseAxisTool",
                                [](TComponent* owner) -> TComponent* { return new streamcases::TCaseAxisTool(owner); });
        return true;
    }();
    (void)once;
}
// Registered as the binary loads, so that a second process of these tests reads it too.
const bool kToolRegistered = (RegisterTool(), true);

// A file that is missing or cannot be opened gives an empty string, not an error. ReadElsewhere
// depends on that to notice a stream for which the reading process left no report.
std::string Load(const std::string& file)
{
    // Binary here and in Save, because a component stream may hold any byte and newline
    // translation would change it.
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The temporary stream is destroyed at the end of the expression, so the file is flushed and
// closed before this returns. That matters because another process opens these files next.
void Save(const std::string& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// Keeps a value on one line of the report file, as Parse takes one entry from each line. A newline
// becomes a backslash and an n, and Parse does not turn it back, so a value compared across the
// processes should hold no newline.
std::string OneLine(const std::string& s)
{
    std::string out;
    for (char c : s) out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

// Keys go out as they are, so a key must hold neither an equals sign nor a newline. The entries
// come out in key order, since the report is a std::map.
std::string Join(const Report& m)
{
    std::string s;
    for (const auto& [k, v] : m) s += k + "=" + OneLine(v) + "\n";
    return s;
}

// The reverse of Join. A line with no equals sign is dropped, and empty text gives an empty
// report.
Report Parse(const std::string& text)
{
    Report m;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // Cut at the first equals sign, so a value may hold more of them: "Filter=1:>=5" gives the
        // key "Filter" and the value "1:>=5".
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos) m[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return m;
}

// An absent entry becomes a text that can be compared. Tests use this in two ways: "(missing)" is
// the expected ".refused" of a stream that was read, and a key that neither report has compares
// equal.
std::string Get(const Report& m, const std::string& k) { return m.count(k) ? m.at(k) : "(missing)"; }

// The stream comes back as a plain string of bytes, so that it can be saved, edited in place, or
// compared with == against a later write.
std::string Write(TComponent& c)
{
    platform::TMemoryStream m;
    m.WriteComponent(&c);
    return m.DataString();
}

// Gives the full name that picks out one test, such as
// "Published/StreamSettings.EachValueReadsBackAsSet/TExMemo_Cursor" for a parameterised one.
// Google Test has a current test only while one runs, so call this from a test body or something
// it calls.
std::string CurrentTest()
{
    const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(t->test_suite_name()) + "." + t->name();
}

// The reading process's part: every stream of the folder read by read, what it reports (or
// the refusal) saved beside it. False in the writing process.
bool ReadAsChild(const std::function<Report(const std::string& bytes, const std::string& meta)>& read)
{
    const char* dir = std::getenv(kVar);
    // On true the caller must return at once. The child runs the same test body as the writer, so
    // going on would make it build the streams and start a child of its own.
    if (!dir) return false;
    const std::string base = std::string(dir) + "/";
    // This stands outside the try below. A missing or unreadable count makes std::stoi throw,
    // which fails the child's test as a whole and leaves no reports.
    const int n = std::stoi(Load(base + "count"));
    const std::string meta = Load(base + "meta");
    for (int i = 0; i < n; ++i) {
        Report r;
        // The try is inside the loop so that one refused stream does not stop the ones after it.
        // Its report then holds the single entry ".refused" with the message.
        try {
            r = read(Load(base + std::to_string(i) + ".stream"), meta);
        } catch (const std::exception& e) {
            r = {{".refused", e.what()}};
        }
        // Saved as soon as each stream is done. If the process dies at stream 2, the reports of
        // streams 0 and 1 are already in the folder.
        Save(base + std::to_string(i) + ".got", Join(r));
    }
    return true;
}

// The streams written, read by another process running this same test.
std::vector<Report> ReadElsewhere(const std::vector<std::string>& streams, const std::string& meta = {})
{
    testsupport::TempDir dir("stream-cases");
    // The streams are numbered from 0, and the count and the shared meta text go beside them.
    // ReadAsChild finds the files by these same names, so the two functions must change together.
    for (std::size_t i = 0; i < streams.size(); ++i) Save(dir.file(std::to_string(i) + ".stream"), streams[i]);
    Save(dir.file("count"), std::to_string(streams.size()));
    Save(dir.file("meta"), meta);
    // A case kept aside still reads in the other process.
    testsupport::ScopedEnv all("GTEST_ALSO_RUN_DISABLED_TESTS", "1");
    // The child runs the very test that is calling, so that test has to reach its ReadAsChild
    // call, with the right reader, before it writes anything.
    const int rc = testsupport::RunTestInChild(CurrentTest(), std::string(kVar) + "=" + dir.str());
    std::vector<Report> out;
    for (std::size_t i = 0; i < streams.size(); ++i) {
        const std::string got = Load(dir.file(std::to_string(i) + ".got"));
        // An empty report counts as a crash only when the child also failed. With a good exit code
        // it is an empty report, and a report that was saved is used even if the child failed
        // later. The vector has one entry per stream in the order given, so element 0 is there for
        // a single stream.
        out.push_back(got.empty() && rc != 0 ? Report{{".refused", "the reading process failed"}} : Parse(got));
    }
    return out;
}

// One row of the printed table, and the check itself.
void Row(const std::string& name, const std::string& expected, const std::string& got)
{
    // The comparison is of exact text. The line is printed and flushed before the check, so it is
    // out even if a later step ends the process, and the check is an EXPECT, so the rows after a
    // failing one still run.
    const bool pass = expected == got;
    std::printf("STREAMCASE | %s | %s | %s | %s\n", name.c_str(), expected.c_str(), got.c_str(), pass ? "pass" : "fail");
    std::fflush(stdout);
    EXPECT_EQ(got, expected) << name;
}

// ---- the stream as written: each component's place, class and integer settings

struct Written {
    std::string path;  // "Form1/Chart1/Series2"
    std::string cls;
    // Holds just the settings stored as 8, 16 or 32 bit integers, as decimal text. A name absent
    // here was either not written or written as another type of value.
    std::map<std::string, std::string> ints;
};

// Takes one component from the stream and then calls itself for each child. A component is an
// optional prefix, its class, its name, a list of settings and a list of children. It is appended
// before its children, so the result runs parent first, in stream order. The path of the parent
// comes in at, which is empty for the root.
void ReadOne(platform::TMemoryStream& m, platform::TReader& r, const std::string& at, std::vector<Written>& out)
{
    std::uint8_t prefix = 0;
    m.ReadBuffer(&prefix, 1);
    // A byte whose upper four bits are all set is a prefix, and bit 0x02 in it says an integer
    // follows, which is read and dropped. Another byte already belongs to the class name and is
    // given back: "TChart" starts with its length, 0x06, and 0x06 & 0xF0 is 0. The byte is taken
    // straight from m, so this counts on the reader holding no bytes read ahead.
    if ((prefix & 0xF0) != 0xF0) m.Seek(-1, platform::soCurrent);
    else if (prefix & 0x02) r.ReadInteger();
    Written w;
    w.cls = r.ReadStr();
    const std::string name = r.ReadStr();
    w.path = at.empty() ? name : at + "/" + name;
    while (!r.EndOfList()) {
        const std::string prop = r.ReadStr();
        // This only looks at the type. The value itself must still be taken whole by one of the
        // two branches below, or the next name would be read from the middle of it.
        const platform::TValueType t = r.NextValue();
        if (t == platform::vaInt8 || t == platform::vaInt16 || t == platform::vaInt32)
            w.ints[prop] = std::to_string(r.ReadInteger());
        else
            r.SkipValue();
    }
    // The loop stops in front of the end mark without taking it. Without this call the children
    // would seem to be an empty list, and the reading would be out of step from here on.
    r.ReadListEnd();
    out.push_back(w);
    const std::string path = w.path;
    while (!r.EndOfList()) ReadOne(m, r, path, out);
    r.ReadListEnd();
}

// Takes the stream apart without making a component, so a test can see what was written
// independently of how the platform reads it. The first entry is the root.
std::vector<Written> Walk(const std::string& bytes)
{
    platform::TMemoryStream m(bytes);
    platform::TReader r(m);
    r.ReadSignature();
    std::vector<Written> out;
    ReadOne(m, r, "", out);
    return out;
}

// With no slash, rfind gives npos, and adding 1 wraps it to 0, so the root's path "Form1" comes
// back whole.
std::string LastName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Each component's name with the number of times the stream holds it, where not once.
std::string WrittenMoreThanOnce(const std::vector<Written>& w)
{
    // Counted by the last name and not by the path, so a component written once under the form and
    // again under the chart shows up: it would give "Series2 x2;".
    std::map<std::string, int> n;
    for (const Written& c : w) ++n[LastName(c.path)];
    std::string s;
    for (const auto& [k, v] : n)
        if (v != 1) s += k + " x" + std::to_string(v) + ";";
    return s.empty() ? "each once" : s;
}

// ---- what a read form holds

// A component by its name, and whether it is the one the root owns under that name.
std::string Inside(TComponent& root, const TComponent* c)
{
    if (!c) return "none";
    // Compares pointers, not just names. A component of the right name that belongs to another
    // form, or that the root does not find under its name because another has it too, is marked as
    // outside. So is one owned by a panel on the form, because the root must be the direct owner.
    const bool in = c == &root || (c->Owner() == &root && root.FindComponent(c->Name()) == c);
    return c->Name() + (in ? "" : " (outside the form read)");
}

std::string Points(chart::TChartSeries& s)
{
    std::string pts;
    char b[64];
    for (int i = 0; i < s.Count(); ++i) {
        // Two numbers at the six significant digits of %g fit well within the buffer. Points 0,3
        // and 1,5 give "0,3;1,5;".
        std::snprintf(b, sizeof b, "%g,%g;", s.XValues()[i], s.YValues()[i]);
        pts += b;
    }
    return pts;
}

// Describes a form as flat text entries, so that the live form and the one read in another process
// can be compared key by key. Keys like "Series2/.function" hold what the component answers when
// asked directly, and keys like "SeriesTool1/Series", with no dot, hold what its published setting
// gives.
Report FormReport(TComponent& root)
{
    Report m;
    std::string owned;
    for (int i = 0; i < root.ComponentCount(); ++i) {
        TComponent* c = root.Components(i);
        owned += c->Name() + ":" + c->ClassName() + ";";
        // These casts are separate tests and not a chain of else, because one component can match
        // several: a series tool is handled as a tool and again as a series tool.
        if (auto* s = dynamic_cast<chart::TChartSeries*>(c)) {
            m[c->Name() + "/.chart"] = Inside(root, s->ParentChart());
            m[c->Name() + "/.function"] = Inside(root, s->SeriesFunction());
            std::string sources;
            for (TComponent* d : s->DataSources()) sources += Inside(root, d) + ";";
            m[c->Name() + "/.sources"] = sources;
            m[c->Name() + "/.points"] = Points(*s);
        }
        if (auto* f = dynamic_cast<chart::TChartFunction*>(c)) m[c->Name() + "/.series"] = Inside(root, f->ParentSeries());
        if (auto* t = dynamic_cast<chart::TChartCustomTool*>(c)) {
            m[c->Name() + "/.chart"] = Inside(root, t->ParentChart());
            m[c->Name() + "/.active"] = t->Active() ? "True" : "False";
            m[c->Name() + "/.class"] = c->ClassName();
            if (auto* st = dynamic_cast<chart::TChartCustomToolSeries*>(t)) m[c->Name() + "/.series"] = Inside(root, st->Series());
        }
        if (auto* ctl = dynamic_cast<platform::TControl*>(c)) m[c->Name() + "/.parent"] = Inside(root, ctl->Parent());
        // The components its settings name.
        const platform::TPropertyList list = platform::PublishedOf(*c);
        // GetComponent is empty for settings that do not name a component, so it is tested before
        // it is called. A link that is not set adds no entry and later reads as "(missing)".
        for (const platform::TPropInfo& p : list.Items())
            if (p.GetComponent)
                if (TComponent* target = p.GetComponent()) m[c->Name() + "/" + p.Name] = Inside(root, target);
    }
    m[".owned"] = owned;
    // Just the chart named "Chart1" gets entries of its own. Another chart, such as Chart2 in
    // ChartWithEveryTool, is seen through the ".chart" entries of its series. With no such
    // component the cast of null gives null and the block is skipped.
    if (auto* ch = dynamic_cast<chart::TCustomAxisPanel*>(root.FindComponent("Chart1"))) {
        std::string series;
        for (chart::TChartSeries* s : ch->SeriesList()) series += Inside(root, s) + ";";
        m["Chart1/.series"] = series;
        std::string tools;
        if (ch->HasTools())
            for (int i = 0; i < ch->ToolList().Count(); ++i) {
                chart::TChartCustomTool* t = ch->ToolList().Get(i);
                tools += Inside(root, t) + ";";
                // The axis is given as its place in the chart's axis list, since a pointer would
                // mean nothing in the other process. In these tests the bottom axis is 0 and the
                // third custom axis is 8.
                if (auto* a = dynamic_cast<chart::TChartCustomToolAxis*>(t))
                    m[t->Name() + "/.axis"] =
                        a->Axis() ? std::to_string(ch->AxisList().IndexOf(a->Axis())) : std::string("none");
            }
        m["Chart1/.tools"] = tools;
        m["Chart1/.customAxes"] = std::to_string(ch->CustomAxes().Count());
    }
    return m;
}

// The reader for cases that compare whole forms. The second argument is unused but has to be there
// to fit ReadAsChild, which also catches what ReadComponent throws and records it as the refusal.
Report ReadForm(const std::string& bytes, const std::string&)
{
    platform::TMemoryStream m(bytes);
    std::unique_ptr<TComponent> c(m.ReadComponent(nullptr));
    return FormReport(*c);
}

// The reading process's part for a case that reads a new component and reports on it.
std::function<Report(const std::string&, const std::string&)> Reading(Report (*report)(TComponent&))
{
    // The function pointer is captured by value, because the returned function is called after
    // this one has ended.
    return [report](const std::string& bytes, const std::string&) {
        platform::TMemoryStream m(bytes);
        std::unique_ptr<TComponent> c(m.ReadComponent(nullptr));
        return report(*c);
    };
}

// The form has no owner, so the unique_ptr decides its lifetime. The components that the helpers
// make with new are given the form as their owner and are not deleted by the tests, so their raw
// pointers must not be used once the form is gone.
std::unique_ptr<platform::TForm> NewForm()
{
    auto form = std::make_unique<platform::TForm>(nullptr);
    form->SetName("Form1");
    form->SetBounds(0, 0, 640, 480);
    return form;
}

// The name is fixed because FormReport looks for "Chart1". A second chart on the same form must be
// given another name, as two components of one name are refused.
chart::TChart* AddChart(platform::TForm& form)
{
    auto* chart = new chart::TChart(&form);
    chart->SetName("Chart1");
    chart->SetParent(&form);
    chart->SetBounds(8, 8, 600, 400);
    return chart;
}

// X is the index of the value, so {3, 5} gives the points 0,3 and 1,5.
chart::TLineSeries* AddSeries(platform::TForm& form, chart::TChart* chart, const std::string& name,
                              const std::vector<double>& ys)
{
    auto* s = new chart::TLineSeries(&form);
    s->SetName(name);
    s->SetParentChart(chart);
    for (std::size_t i = 0; i < ys.size(); ++i) s->AddXY(double(i), ys[i]);
    // An empty list makes a series with no points and with OwnData false. ChartWithFunction needs
    // this for Series2, whose points are to come from Series1 through the function.
    s->OwnData = !ys.empty();
    return s;
}

// Form1 owning Chart1, Series1 (five points), Series2 fed by Series1 through a moving
// average, and that function Fn1.
std::unique_ptr<platform::TForm> ChartWithFunction()
{
    auto form = NewForm();
    chart::TChart* chart = AddChart(*form);
    chart::TLineSeries* s1 = AddSeries(*form, chart, "Series1", {3, 5, 4, 8, 6});
    chart::TLineSeries* s2 = AddSeries(*form, chart, "Series2", {});
    auto* fn = new chart::TChartMovingFunction(form.get());
    fn->SetName("Fn1");
    s2->SetFunction(fn);
    fn->SetPeriod(2);
    // The source is linked last, when the function is on the series and its period is set.
    s2->SetDataSource(s1);
    return form;
}

// Form1 owning Chart1 with three custom axes, Series1, and two axis tools: Tool1 on the
// bottom axis, Tool2 on the third custom axis.
std::unique_ptr<platform::TForm> ChartWithTools()
{
    RegisterTool();
    auto form = NewForm();
    chart::TChart* chart = AddChart(*form);
    AddSeries(*form, chart, "Series1", {1, 4, 2});
    for (int i = 0; i < 3; ++i) chart->CustomAxes().Add();
    // The axis tools are not given a chart. Setting an axis is enough to put them on it, as the
    // test checks through the chart's tool list.
    auto* t1 = new streamcases::TCaseAxisTool(form.get());
    t1->SetName("Tool1");
    t1->SetAxis(&chart->BottomAxis());
    auto* t2 = new streamcases::TCaseAxisTool(form.get());
    t2->SetName("Tool2");
    t2->SetAxis(chart->CustomAxes().Get(2));
    return form;
}

}  // namespace

// ---- a form with a chart, two series and a function

TEST(StreamCases, AFormWithAChartTwoSeriesAndAFunctionReadsBackAsWritten)
{
    platform::EnsurePlatform();
    if (ReadAsChild(ReadForm)) return;
    std::unique_ptr<platform::TForm> form = ChartWithFunction();
    const Report want = FormReport(*form);
    // Checked against fixed text before anything is written. The later rows compare the read form
    // with this live one, so a form built wrongly could otherwise agree with its own copy.
    ASSERT_EQ(Get(want, ".owned"), "Chart1:TChart;Series1:TLineSeries;Series2:TLineSeries;Fn1:TChartMovingFunction;");
    const std::string bytes = Write(*form);
    const std::vector<Written> written = Walk(bytes);
    Row("form+chart+2 series+function: each component written once", "each once", WrittenMoreThanOnce(written));
    // The form itself and the four components it owns.
    Row("form+chart+2 series+function: components in the stream", "5", std::to_string(written.size()));
    const Report got = ReadElsewhere({bytes})[0];
    Row("form+chart+2 series+function: read, not refused", "(missing)", Get(got, ".refused"));
    for (const char* k : {".owned", "Chart1/.parent", "Chart1/.series", "Series1/.chart", "Series2/.chart",
                          "Series2/.function", "Fn1/.series", "Series2/.sources", "Series1/.points", "Series2/.points"})
        Row(std::string("form+chart+2 series+function: ") + k, Get(want, k), Get(got, k));
    // Every link of every component read points into the form read.
    int outside = 0;
    // The count goes up for each outside link, but just the first ten are reported one by one, so
    // a badly broken read does not flood the output.
    for (const auto& [k, v] : got)
        if (v.find("(outside the form read)") != std::string::npos && ++outside <= 10) ADD_FAILURE() << k << " = " << v;
    Row("form+chart+2 series+function: links outside the form read", "0", std::to_string(outside));
}

// ---- two components of one name in one owner

namespace {

// Reads into a form that already exists and catches the refusal itself, not leaving it to
// ReadAsChild, because it still has to count what the refused read left behind in that form.
Report ReadIntoAForm(const std::string& bytes, const std::string&)
{
    Report r;
    auto form = std::make_unique<platform::TForm>(nullptr);
    r[".before"] = std::to_string(form->ComponentCount());
    platform::TMemoryStream m(bytes);
    try {
        m.ReadComponent(form.get());
        r[".refused"] = "no";
        r[".owned"] = FormReport(*form)[".owned"];
    } catch (const std::exception& e) {
        r[".refused"] = e.what();
    }
    r[".left"] = std::to_string(form->ComponentCount());
    r[".controls"] = std::to_string(form->ControlCount());
    return r;
}

// Form1 with Chart1 and two series, the second renamed as the first in the stream.
std::string TwoSeriesOfOneName()
{
    auto form = NewForm();
    chart::TChart* chart = AddChart(*form);
    AddSeries(*form, chart, "SeriesA", {1, 2});
    AddSeries(*form, chart, "SeriesB", {3, 4});
    // The clash is made in the bytes, since SetName would refuse the second name. The new name has
    // the same length, so the length byte before it stays right and nothing after it moves. The
    // replaced text no longer matches, so the search goes on to the next place.
    std::string bytes = Write(*form);
    // In place: both names are as long.
    for (std::size_t at = bytes.find("SeriesB"); at != std::string::npos; at = bytes.find("SeriesB", at))
        bytes.replace(at, 7, "SeriesA");
    return bytes;
}

}  // namespace

TEST(StreamCases, TwoComponentsOfOneNameLeaveNothingHalfRead)
{
    platform::EnsurePlatform();
    if (ReadAsChild(ReadIntoAForm)) return;
    const Report got = ReadElsewhere({TwoSeriesOfOneName()})[0];
    // The exact wording is left open: a message that contains the name passes, and otherwise the
    // row shows the message that came.
    Row("duplicate name SeriesA: refusal message", "names SeriesA",
        Get(got, ".refused").find("SeriesA") != std::string::npos ? "names SeriesA" : Get(got, ".refused"));
    Row("duplicate name SeriesA: components left in the form read into", Get(got, ".before"), Get(got, ".left"));
    // A plain 0 is expected here and not the count from before the read, so this row also fails
    // when the reading process sent no report.
    Row("duplicate name SeriesA: controls left in the form read into", "0", Get(got, ".controls"));
}

TEST(StreamCases, TwoComponentsOfOneNameInOneOwnerAreRefused)
{
    platform::EnsurePlatform();
    if (ReadAsChild([](const std::string& bytes, const std::string&) {
            platform::TMemoryStream m(bytes);
            Report r;
            try {
                std::unique_ptr<TComponent> c(m.ReadComponent(nullptr));
                r[".refused"] = "no";
                r[".owned"] = FormReport(*c)[".owned"];
            } catch (const std::exception& e) {
                r[".refused"] = e.what();
            }
            return r;
        }))
        return;
    const std::string bytes = TwoSeriesOfOneName();
    const Report got = ReadElsewhere({bytes})[0];
    const std::string refused = Get(got, ".refused");
    // Must match the text in ReadElsewhere word for word. It keeps a crash of the reading process
    // from passing as a refusal.
    const bool crashed = refused == "the reading process failed";
    // Three outcomes are told apart. A crash shows its own text, "no" or no entry means the stream
    // was read, and another text is the message of a real refusal.
    Row("duplicate name SeriesA: refused", "refused",
        crashed ? refused : refused == "no" || refused == "(missing)" ? "read" : "refused");
    Row("duplicate name SeriesA: message names SeriesA", "yes", refused.find("SeriesA") != std::string::npos ? "yes" : "no: " + refused);
    // Printed under a mark of its own so that it is not taken for a row of the table.
    std::printf("STREAMCASE-MESSAGE | %s\n", refused.c_str());
}

// ---- settings at the value their owner builds, and at another value

namespace {

// One published setting of one registered class. The values come from a function so that they are
// worked out in the test body, after EnsurePlatform, and not while the table is built as the
// binary loads. Some of them ask the platform for its menu font or for a font's height.
struct Setting {
    const char* cls;
    const char* path;  // "SideBar.Font.Height"
    // The values to set, labelled: the value the owner builds first.
    std::function<std::vector<std::pair<std::string, std::int64_t>>()> values;
};

// The published setting is the height, while the table speaks in points. Asking a font for the
// conversion gives the same number the platform itself will hold.
int Height(int points)
{
    platform::TFont f;
    f.SetSize(points);
    return f.Height();
}

// The cast through 32 signed bits keeps the sign of a colour whose top bit is set: 0xFF000008
// becomes -16777208, where a direct widening of the unsigned value would give 4278190088. The text
// compared in the test depends on that sign.
std::int64_t MenuFontColor() { return std::int64_t(std::int32_t(platform::TMenu::MenuFont().Color())); }

const std::int64_t kWindowText = std::int64_t(std::int32_t(platform::clWindowText));

using V = std::vector<std::pair<std::string, std::int64_t>>;

// The first value of each entry is the one the owner builds, which a stream may leave out and the
// reader must then build alike. The others differ from it and have to travel in the stream. Class
// and path together must be unique in the table, because the test names are made from them.
const Setting kSettings[] = {
    {"TExMenuStyler", "Font.Color",
     [] { return V{{"menu font colour", MenuFontColor()}, {"clWindowText", kWindowText}, {"0x123456", 0x123456}}; }},
    {"TExMenuStyler", "RootItem.Font.Color",
     [] { return V{{"menu font colour", MenuFontColor()}, {"clWindowText", kWindowText}, {"0x123456", 0x123456}}; }},
    {"TExMenuStyler", "SideBar.Font.Color",
     [] { return V{{"white", 0xFFFFFF}, {"clWindowText", kWindowText}, {"0x123456", 0x123456}}; }},
    {"TExMenuStyler", "SideBar.Font.Height",
     [] { return V{{"14 pt", Height(14)}, {"8 pt", Height(8)}, {"18 pt", Height(18)}}; }},
    {"TExMenuStyler", "SideBar.Font.Style",
     [] { return V{{"bold italic", platform::fsBold | platform::fsItalic}, {"none", 0}, {"underline", platform::fsUnderline}}; }},
    {"TExMenuStyler", "Glyphs.Check.TransparentMode",
     [] { return V{{"tmAuto", platform::tmAuto}, {"tmFixed", platform::tmFixed}}; }},
    {"TExMenuStyler", "Glyphs.Radio.TransparentMode",
     [] { return V{{"tmAuto", platform::tmAuto}, {"tmFixed", platform::tmFixed}}; }},
    {"TExMenuStyler", "Glyphs.SubMenu.TransparentMode",
     [] { return V{{"tmAuto", platform::tmAuto}, {"tmFixed", platform::tmFixed}}; }},
    {"TExMemo", "Gutter.Font.Height", [] { return V{{"10 pt", Height(10)}, {"8 pt", Height(8)}, {"12 pt", Height(12)}}; }},
    {"TExMemo", "UrlStyle.Style",
     [] { return V{{"underline", platform::fsUnderline}, {"none", 0}, {"bold", platform::fsBold}}; }},
    {"TExHTMLMemoStyler", "CommentStyle.Style",
     [] { return V{{"italic", platform::fsItalic}, {"none", 0}, {"bold", platform::fsBold}}; }},
    {"TExWebMemoStyler", "CommentStyle.Style",
     [] { return V{{"italic", platform::fsItalic}, {"none", 0}, {"bold", platform::fsBold}}; }},
    {"TExJSMemoStyler", "CommentStyle.Style",
     [] { return V{{"italic", platform::fsItalic}, {"none", 0}, {"bold", platform::fsBold}}; }},
    {"TExHTMLMemoStyler", "NumberStyle.Style",
     [] { return V{{"none", 0}, {"bold", platform::fsBold}, {"italic", platform::fsItalic}}; }},
    {"TExWebMemoStyler", "NumberStyle.Style",
     [] { return V{{"bold", platform::fsBold}, {"none", 0}, {"italic", platform::fsItalic}}; }},
    {"TExJSMemoStyler", "NumberStyle.Style",
     [] { return V{{"bold", platform::fsBold}, {"none", 0}, {"italic", platform::fsItalic}}; }},
    // Integers at the ends of their declared types and at the largest size a setter takes.
    {"TExMemo", "Cursor", [] { return V{{"crIBeam", -4}, {"16-bit low", -32768}, {"16-bit high", 32767}}; }},
    {"TEdit", "DragCursor", [] { return V{{"crDrag", -12}, {"16-bit low", -32768}, {"16-bit high", 32767}}; }},
    {"TExEdit", "LengthLimit", [] { return V{{"none", 0}, {"16-bit low", -32768}, {"16-bit high", 32767}}; }},
    {"TGRDComboBox", "Constraints.MinHeight", [] { return V{{"none", 0}, {"1", 1}, {"largest", 1000000}}; }},
    {"TGRDUniComboBox", "Constraints.MinHeight", [] { return V{{"none", 0}, {"999999", 999999}, {"largest", 1000000}}; }},
    {"TGRDComboBox", "Constraints.MaxWidth", [] { return V{{"none", 0}, {"1", 1}, {"largest", 1000000}}; }},
    // A list that lays itself out once read keeps the height read, the largest and none too.
    {"TEditListBox", "Height", [] { return V{{"none", 0}, {"1", 1}, {"999999", 999999}, {"largest", 1000000}}; }},
};

// Values outside a setting's declared type or accepted range, refused where they are set.
const struct {
    const char* cls;
    const char* path;
    // Some values lie just past an end and some far beyond: -32769 and 32768 are one step outside
    // 16 bits, and 1000001 is one more than the largest size that kSettings expects to be taken.
    std::int64_t value;
} kRefused[] = {
    {"TExMemo", "Cursor", 1000000},        {"TExMemo", "Cursor", -32769},
    {"TEdit", "DragCursor", 1000000},      {"TEdit", "DragCursor", 32768},
    {"TExEdit", "LengthLimit", 1000000},   {"TExEdit", "Precision", 40000},
    {"TGRDComboBox", "Constraints.MinHeight", INT32_MAX}, {"TGRDComboBox", "Constraints.MinHeight", INT32_MIN},
    {"TGRDComboBox", "Constraints.MinHeight", 1000001},
};

// The object a dotted path names, walked through the published sub-objects.
platform::TPersistent* SubAt(platform::TPersistent& o, const std::string& path)
{
    // An empty path names the object itself, which is how a setting directly on the component,
    // such as "Cursor", is reached. For "RootItem.Font" the head is "RootItem", and the call
    // repeats on that object with "Font". The result is null when a step is not published, is not
    // an object or has no object.
    if (path.empty()) return &o;
    const std::size_t dot = path.find('.');
    const std::string head = path.substr(0, dot);
    // The entry p points into this list, so the list needs a name to stay alive while p is used.
    // The object found belongs to o and not to the list, so it may be returned.
    const platform::TPropertyList list = platform::PublishedOf(o);
    const platform::TPropInfo* p = list.Find(head);
    if (!p || !p->GetObject) return nullptr;
    platform::TPersistent* sub = p->GetObject();
    if (!sub) return nullptr;
    return dot == std::string::npos ? sub : SubAt(*sub, path.substr(dot + 1));
}

// The ordinal value at path, or "(no such setting)".
std::string ValueAt(platform::TPersistent& o, const std::string& path)
{
    // Cut at the last dot, where SubAt cuts at the first: "SideBar.Font.Height" splits into the
    // object "SideBar.Font" and the setting "Height". With no dot, npos + 1 wraps to 0 and the
    // whole path is the setting's name.
    const std::size_t dot = path.rfind('.');
    platform::TPersistent* owner = SubAt(o, dot == std::string::npos ? "" : path.substr(0, dot));
    if (!owner) return "(no such setting)";
    const platform::TPropertyList list = platform::PublishedOf(*owner);
    const platform::TPropInfo* p = list.Find(path.substr(dot + 1));
    if (!p || !p->GetOrd) return "(no such setting)";
    return std::to_string(p->GetOrd());
}

// False means that the path names no setting that can be written. A value the setter refuses comes
// out as its exception, so the two cases are not mixed up.
bool SetAt(platform::TPersistent& o, const std::string& path, std::int64_t v)
{
    const std::size_t dot = path.rfind('.');
    platform::TPersistent* owner = SubAt(o, dot == std::string::npos ? "" : path.substr(0, dot));
    if (!owner) return false;
    const platform::TPropertyList list = platform::PublishedOf(*owner);
    const platform::TPropInfo* p = list.Find(path.substr(dot + 1));
    if (!p || !p->SetOrd) return false;
    p->SetOrd(v);
    return true;
}

class StreamSettings : public ::testing::TestWithParam<Setting> {};

}  // namespace

TEST_P(StreamSettings, EachValueReadsBackAsSet)
{
    platform::EnsurePlatform();
    const Setting& s = GetParam();
    // The path arrives as the meta text that the writer saved. The child makes the component from
    // the stream and reports just this one value.
    if (ReadAsChild([](const std::string& bytes, const std::string& path) {
            platform::TMemoryStream m(bytes);
            std::unique_ptr<TComponent> c(m.ReadComponent(nullptr));
            return Report{{"value", ValueAt(*c, path)}};
        }))
        return;
    // These three run side by side, with one entry per value at the same index.
    std::vector<std::string> streams, live, labels;
    for (const auto& [label, v] : s.values()) {
        // A new component for each value, so that nothing set for one value is left over for the
        // next.
        std::unique_ptr<TComponent> c(platform::FindClass(s.cls)(nullptr));
        ASSERT_TRUE(SetAt(*c, s.path, v)) << s.cls << " " << s.path;
        live.push_back(ValueAt(*c, s.path));
        // Checks that the setter kept the value as given. A difference found after reading then
        // comes from the stream and not from the setter.
        EXPECT_EQ(live.back(), std::to_string(v)) << s.cls << " " << s.path << " takes " << label;
        labels.push_back(label);
        streams.push_back(Write(*c));
    }
    // The values of one setting go to a single child process together, which saves starting one
    // for each.
    const std::vector<Report> got = ReadElsewhere(streams, s.path);
    for (std::size_t i = 0; i < got.size(); ++i) {
        // A refusal is put into the text compared, so the failing row shows the reason instead of
        // a bare "(missing)".
        const std::string back = got[i].count(".refused") ? "refused: " + got[i].at(".refused") : Get(got[i], "value");
        Row(std::string(s.cls) + " " + s.path + " = " + labels[i] + " (" + live[i] + ")", live[i], back);
    }
}

TEST(StreamCases, ValuesOutsideTheDeclaredTypeAreRefusedWhereTheyAreSet)
{
    platform::EnsurePlatform();
    for (const auto& r : kRefused) {
        const std::string what = std::string(r.cls) + " " + r.path + " = " + std::to_string(r.value);
        std::unique_ptr<TComponent> c(platform::FindClass(r.cls)(nullptr));
        const std::string before = ValueAt(*c, r.path);
        // The value is compared before and after, and so is the whole stream, which would also
        // show a change that the refused value made to another setting.
        const std::string written = Write(*c);
        EXPECT_THROW(SetAt(*c, r.path, r.value), platform::EReadError) << what;
        EXPECT_EQ(ValueAt(*c, r.path), before) << what;
        EXPECT_EQ(Write(*c), written) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(Published, StreamSettings, ::testing::ValuesIn(kSettings),
                         [](const ::testing::TestParamInfo<Setting>& info) {
                             // Google Test takes just letters, digits and underscores in these
                             // names, so "SideBar.Font.Height" ends up as "SideBar_Font_Height".
                             // The name is the same in each run, and the child process needs that
                             // to find the same case.
                             std::string n = std::string(info.param.cls) + "_" + info.param.path;
                             for (char& c : n)
                                 if (c == '.') c = '_';
                             return n;
                         });

// ---- a grid whose filter hides rows

namespace {

// Reads the filtered state first and switches the filter off at the end to read the counts again.
// It therefore changes the grid: write the stream before calling it, and call it once for each
// grid.
Report GridReport(TComponent& root)
{
    Report m;
    auto* g = dynamic_cast<grid::TExStringGrid*>(root.FindComponent("Grid1"));
    if (!g) return {{".grid", "none"}};
    // This counts the rows shown, while GetAllRowCount below counts the hidden ones too. For the
    // grid of FilteredGrid they are 6 and 10.
    m["RowCount"] = std::to_string(g->GetRowCountEx());
    m["FixedRows"] = std::to_string(g->GetFixedRowsEx());
    m["AllRowCount"] = std::to_string(g->GetAllRowCount());
    m["SortSettings.Row"] = std::to_string(g->SortSettings().Row());
    std::string filter;
    for (int i = 0; i < g->Filter().Count(); ++i)
        filter += std::to_string(g->Filter().Items(i).Column) + ":" + g->Filter().Items(i).Condition + ";";
    m["Filter"] = filter;
    m["FilterActive"] = g->FilterActive() ? "True" : "False";
    std::string hidden;
    // Runs over the real row numbers, hidden rows included. Stopping at the shown count of 6 would
    // miss hidden row 7 or any after it.
    for (int r = 0; r < g->GetAllRowCount(); ++r)
        if (g->IsHiddenRow(r)) hidden += std::to_string(r) + ",";
    m[".hidden"] = hidden;
    g->SetFilterActive(false);
    m[".off.RowCount"] = std::to_string(g->GetRowCountEx());
    m[".off.FixedRows"] = std::to_string(g->GetFixedRowsEx());
    return m;
}

// Form1 with Grid1: 10 rows, 2 fixed, sort row 1, column 1 of the normal rows 3 9 1 7 5 2 8 6,
// a filter ">5" on column 1, active: rows 2, 4, 6 and 7 hidden.
std::unique_ptr<platform::TForm> FilteredGrid()
{
    auto form = NewForm();
    auto* g = new grid::TExStringGrid(form.get());
    g->SetName("Grid1");
    g->SetParent(form.get());
    g->SetBounds(8, 8, 400, 300);
    g->SetRowCountEx(10);
    // Set after the row count, because the grid refuses fixed rows that are not fewer than its
    // rows.
    g->SetFixedRowsEx(2);
    g->SortSettings().SetSortRow(1);
    const char* values[] = {"3", "9", "1", "7", "5", "2", "8", "6"};
    // The eight values fill rows 2 to 9. Above 5 are 9, 7, 8 and 6, in rows 3, 5, 8 and 9, which
    // with the two fixed rows makes the 6 shown. The 5 in row 6 is not above 5, so that row is
    // hidden.
    for (int r = 2; r < 10; ++r) {
        g->SetCells(1, r, values[r - 2]);
        g->SetCells(2, r, "row " + std::to_string(r));
    }
    grid::TFilterData& f = g->Filter().Add();
    f.Column = 1;
    f.Condition = ">5";
    // Switched on last, when the cells and the condition it works on are in place.
    g->SetFilterActive(true);
    return form;
}

}  // namespace

TEST(StreamCases, AGridWithAnActiveFilterReadsBack)
{
    platform::EnsurePlatform();
    if (ReadAsChild(Reading(GridReport))) return;
    auto form = FilteredGrid();
    // Written before the report is made. The other way round, the stream would hold a filter that
    // is switched off.
    const std::string bytes = Write(*form);
    const Report want = GridReport(*form);  // switches the filter off at its end
    Row("filtered grid: live rows shown", "6", Get(want, "RowCount"));
    Row("filtered grid: live hidden real rows", "2,4,6,7,", Get(want, ".hidden"));
    const Report got = ReadElsewhere({bytes})[0];
    Row("filtered grid: read, not refused", "(missing)", Get(got, ".refused"));
    // Which rows show while the filter is on depends on cells the stream does not carry, so those
    // entries are left to the test kept aside below.
    for (const char* k : {"AllRowCount", "SortSettings.Row", "Filter", "FilterActive", ".off.RowCount", ".off.FixedRows"})
        Row(std::string("filtered grid: ") + k, Get(want, k), Get(got, k));
}

// Kept aside: the stream carries no cells, and the filter applied at reading hides every row.
TEST(DISABLED_StreamCasesAside, AGridWithAnActiveFilterHidesTheSameRows)
{
    platform::EnsurePlatform();
    if (ReadAsChild(Reading(GridReport))) return;
    auto form = FilteredGrid();
    const std::string bytes = Write(*form);
    const Report want = GridReport(*form);
    const Report got = ReadElsewhere({bytes})[0];
    for (const char* k : {".hidden", "RowCount", "FixedRows"})
        Row(std::string("filtered grid, rows while filtered: ") + k, Get(want, k), Get(got, k));
}

// ---- chart tools

TEST(StreamCases, AxisToolsAreWrittenAfterTheSeriesAndFindTheirAxes)
{
    platform::EnsurePlatform();
    RegisterTool();
    if (ReadAsChild(ReadForm)) return;
    std::unique_ptr<platform::TForm> form = ChartWithTools();
    const Report want = FormReport(*form);
    ASSERT_EQ(Get(want, "Chart1/.tools"), "Tool1;Tool2;");
    ASSERT_EQ(Get(want, "Tool1/.axis"), "0");
    // With the custom axes standing in a row in the list, 8 for the third of them puts the first
    // at 6.
    ASSERT_EQ(Get(want, "Tool2/.axis"), "8");
    const std::string bytes = Write(*form);
    const std::vector<Written> written = Walk(bytes);
    Row("chart tools: each component written once", "each once", WrittenMoreThanOnce(written));
    std::string under;  // the chart's children in the stream, in order
    // Picks the direct children of the chart. The path must start with "Form1/Chart1/", which is
    // 13 characters, and have no further slash from there on. The order is kept, because the tools
    // have to come after the series.
    for (const Written& w : written)
        if (w.path.rfind("Form1/Chart1/", 0) == 0 && w.path.find('/', 13) == std::string::npos)
            under += LastName(w.path) + ";";
    Row("chart tools: the chart's children in the stream", "Series1;Tool1;Tool2;", under);
    for (const Written& w : written) {
        // Looks at the number in the stream itself. A link that comes back right by some other way
        // would not show that the axis was written.
        if (LastName(w.path) == "Tool1") Row("chart tools: Tool1 AxisID written", "0", w.ints.count("AxisID") ? w.ints.at("AxisID") : "(missing)");
        if (LastName(w.path) == "Tool2") Row("chart tools: Tool2 AxisID written", "8", w.ints.count("AxisID") ? w.ints.at("AxisID") : "(missing)");
    }
    const Report got = ReadElsewhere({bytes})[0];
    Row("chart tools: read, not refused", "(missing)", Get(got, ".refused"));
    for (const char* k : {".owned", "Chart1/.customAxes", "Chart1/.series", "Chart1/.tools", "Tool1/.chart", "Tool2/.chart",
                          "Tool1/.axis", "Tool2/.axis"})
        Row(std::string("chart tools: ") + k, Get(want, k), Get(got, k));
}

// ---- combo boxes

namespace {

// Good enough for the plain item texts used here. A character outside ASCII becomes a question
// mark, so two different ones would compare equal.
std::string Narrow(const std::u16string& w)
{
    std::string s;
    for (char16_t c : w) s += c < 128 ? char(c) : '?';
    return s;
}

// Lists the items as well for the combo boxes whose items are wide strings. They keep the order
// the combo holds them in, which is what the sorting test compares.
Report ComboReport(TComponent& root)
{
    Report m;
    for (int i = 0; i < root.ComponentCount(); ++i) {
        TComponent* c = root.Components(i);
        if (auto* cb = dynamic_cast<platform::TCustomComboBox*>(c)) {
            m[c->Name() + "/ItemHeight"] = std::to_string(cb->ItemHeight());
            m[c->Name() + "/Style"] = std::to_string(int(cb->Style()));
        }
        if (auto* u = dynamic_cast<grid::TCustomUNIComboBox*>(c)) {
            std::string items;
            for (int k = 0; k < u->Items().Count(); ++k) items += Narrow(u->Items().Strings(k)) + ";";
            m[c->Name() + "/Items"] = items;
        }
    }
    return m;
}

}  // namespace

TEST(StreamCases, ANonOwnerDrawnComboKeepsItsItemHeight)
{
    platform::EnsurePlatform();
    if (ReadAsChild(Reading(ComboReport))) return;
    auto form = NewForm();
    auto* a = new grid::TGRDComboBox(form.get());
    a->SetName("Combo1");
    a->SetParent(form.get());
    a->SetBounds(8, 8, 150, 22);
    a->SetStyle(platform::csDropDown);
    auto* b = new grid::TGRDUniComboBox(form.get());
    b->SetName("Combo2");
    b->SetParent(form.get());
    b->SetBounds(8, 40, 150, 22);
    b->SetStyle(platform::csDropDownList);
    // The live combos supply the heights expected, so no pixel number is fixed here.
    const Report want = ComboReport(*form);
    const Report got = ReadElsewhere({Write(*form)})[0];
    Row("combo csDropDown: read, not refused", "(missing)", Get(got, ".refused"));
    Row("combo TGRDComboBox csDropDown: ItemHeight", Get(want, "Combo1/ItemHeight"), Get(got, "Combo1/ItemHeight"));
    Row("combo TGRDUniComboBox csDropDownList: ItemHeight", Get(want, "Combo2/ItemHeight"), Get(got, "Combo2/ItemHeight"));
}

TEST(StreamCases, ItemsGivenToASortedUniComboThroughAnsiStringsAreSorted)
{
    platform::EnsurePlatform();
    if (ReadAsChild(Reading(ComboReport))) return;
    auto form = NewForm();
    auto* a = new grid::TGRDUniComboBox(form.get());
    a->SetName("Combo1");
    a->SetParent(form.get());
    a->SetBounds(8, 8, 150, 22);
    a->SetSorted(true);
    // One way in: each text is added on its own through the narrow view of the items.
    for (const char* s : {"pear", "apple", "fig"}) a->Items().AnsiStrings().Add(s);
    auto* b = new grid::TGRDUniComboBox(form.get());
    b->SetName("Combo2");
    b->SetParent(form.get());
    b->SetBounds(8, 40, 150, 22);
    b->SetSorted(true);
    // The other way in: a whole list, filled in the same unsorted order, replaces the items at
    // once.
    base::TStringList list;
    for (const char* s : {"pear", "apple", "fig"}) list.Add(s);
    b->Items().SetAnsiStrings(list);
    const Report want = ComboReport(*form);
    // The live order is checked against fixed text first. Comparing just the live and the read
    // combo would also pass if both were unsorted.
    Row("sorted uni combo, AnsiStrings().Add: live order", "apple;fig;pear;", Get(want, "Combo1/Items"));
    Row("sorted uni combo, SetAnsiStrings: live order", "apple;fig;pear;", Get(want, "Combo2/Items"));
    const Report got = ReadElsewhere({Write(*form)})[0];
    Row("sorted uni combo: read, not refused", "(missing)", Get(got, ".refused"));
    Row("sorted uni combo, AnsiStrings().Add: read order", Get(want, "Combo1/Items"), Get(got, "Combo1/Items"));
    Row("sorted uni combo, SetAnsiStrings: read order", Get(want, "Combo2/Items"), Get(got, "Combo2/Items"));
}

// ---- chart tools: Active and their links

namespace {

// Form1 with Chart1 (three custom axes, Series1, Series2) and Chart2 (Series3), and tools on
// Chart1: a plain tool and a series tool, both inactive, the series tool on Series1; an
// active series tool with no series; an inactive axis tool on the third custom axis; a
// series tool on Series3, which the stream holds after it.
std::unique_ptr<platform::TForm> ChartWithEveryTool()
{
    RegisterTool();
    auto form = NewForm();
    chart::TChart* chart = AddChart(*form);
    AddSeries(*form, chart, "Series1", {1, 4, 2});
    AddSeries(*form, chart, "Series2", {2, 2});
    for (int i = 0; i < 3; ++i) chart->CustomAxes().Add();
    auto* chart2 = new chart::TChart(form.get());
    chart2->SetName("Chart2");
    chart2->SetParent(form.get());
    chart2->SetBounds(8, 420, 300, 50);
    chart::TLineSeries* s3 = AddSeries(*form, chart2, "Series3", {5});
    auto* plain = new chart::TChartCustomTool(form.get());
    plain->SetName("Plain1");
    plain->SetParentChart(chart);
    plain->SetActive(false);
    auto* st = new chart::TChartCustomToolSeries(form.get());
    st->SetName("SeriesTool1");
    st->SetParentChart(chart);
    st->SetSeries(dynamic_cast<chart::TChartSeries*>(form->FindComponent("Series1")));
    st->SetActive(false);
    // This tool is left as built, with no series and with Active untouched, to stand beside the
    // ones that are set.
    auto* none = new chart::TChartCustomToolSeries(form.get());
    none->SetName("SeriesTool2");
    none->SetParentChart(chart);
    auto* at = new streamcases::TCaseAxisTool(form.get());
    at->SetName("AxisTool1");
    // As in ChartWithTools, the axis brings the tool onto its chart, so no chart is set.
    at->SetAxis(chart->CustomAxes().Get(2));
    at->SetActive(false);
    // Chart2 was added after Chart1, so Series3 has not been read when this tool is. The link can
    // be settled only later in the read, which is the case this tool is here for.
    auto* later = new chart::TChartCustomToolSeries(form.get());
    later->SetName("SeriesTool3");
    later->SetParentChart(chart);
    later->SetSeries(s3);
    return form;
}

}  // namespace

TEST(StreamCases, ToolsKeepActiveAndTheirSeriesAndAxis)
{
    platform::EnsurePlatform();
    RegisterTool();
    if (ReadAsChild(ReadForm)) return;
    std::unique_ptr<platform::TForm> form = ChartWithEveryTool();
    const Report want = FormReport(*form);
    // The key without a dot is the published setting, and "/.series" below is what the tool
    // answers directly. Both are compared, so a setting that reads well but is not taken over by
    // the tool would show.
    ASSERT_EQ(Get(want, "SeriesTool1/Series"), "Series1");
    ASSERT_EQ(Get(want, "AxisTool1/.axis"), "8");
    const std::string bytes = Write(*form);
    for (const Written& w : Walk(bytes))
        if (LastName(w.path) == "AxisTool1")
            Row("tools: AxisTool1 AxisID written", "8", w.ints.count("AxisID") ? w.ints.at("AxisID") : "(missing)");
    const Report got = ReadElsewhere({bytes})[0];
    Row("tools: read, not refused", "(missing)", Get(got, ".refused"));
    // Each key is tried on each tool. Where it does not apply, as "/.series" on Plain1, it is
    // missing from both reports and the row compares "(missing)" with itself.
    for (const char* tool : {"Plain1", "SeriesTool1", "SeriesTool2", "AxisTool1", "SeriesTool3"})
        for (const char* k : {"/.class", "/.active", "/.chart", "/.series", "/.axis", "/Series"})
            Row(std::string("tools: ") + tool + k, Get(want, tool + std::string(k)), Get(got, tool + std::string(k)));
    Row("tools: Chart1's tool list", Get(want, "Chart1/.tools"), Get(got, "Chart1/.tools"));
}

// 25 series tools, each active or not and on one of three series or none, at random.
TEST(StreamCases, TwentyFiveRandomToolsReadBackAsSet)
{
    platform::EnsurePlatform();
    if (ReadAsChild(ReadForm)) return;
    auto form = NewForm();
    chart::TChart* chart = AddChart(*form);
    std::vector<chart::TChartSeries*> series;
    for (const char* n : {"Series1", "Series2", "Series3"}) series.push_back(AddSeries(*form, chart, n, {1, 2}));
    // A fixed seed, so each run builds the same tools. The upper 16 bits are used because the low
    // bits of such a generator repeat after a few steps. The first two draws are 46764 and 33317:
    // the first is even, so Tool1 is inactive, and 33317 % 4 is 1, so it gets Series2.
    std::uint32_t seed = 139;
    const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int i = 0; i < 25; ++i) {
        auto* t = new chart::TChartCustomToolSeries(form.get());
        t->SetName("Tool" + std::to_string(i + 1));
        t->SetParentChart(chart);
        t->SetActive(next() % 2);
        // Values 0 to 2 pick a series and 3 leaves the tool without one.
        const std::uint32_t k = next() % 4;
        if (k < 3) t->SetSeries(series[k]);
    }
    const Report want = FormReport(*form);
    const Report got = ReadElsewhere({Write(*form)})[0];
    Row("25 tools: read, not refused", "(missing)", Get(got, ".refused"));
    int same = 0;
    for (int i = 1; i <= 25; ++i) {
        const std::string t = "Tool" + std::to_string(i);
        // A tool adds 1 only when its state and its link both match, so 25 means that none differs
        // in either.
        same += Get(want, t + "/.active") == Get(got, t + "/.active") && Get(want, t + "/.series") == Get(got, t + "/.series");
    }
    Row("25 tools: Active and series as set", "25", std::to_string(same));
}

// ---- names: one rule when a name is set and when a stream is read

namespace {

// Owner and parent are given apart because the cases turn on the difference. The owner is where
// the component belongs and where its name has to be free, and the parent is the control it is
// shown on.
platform::TWinControl* AddControl(TComponent* owner, platform::TWinControl* parent, const std::string& cls,
                                  const std::string& name)
{
    auto* c = dynamic_cast<platform::TWinControl*>(platform::FindClass(cls)(owner));
    // When the name is refused, the exception leaves from here. The control has then been made
    // with its owner but has no parent and no bounds.
    c->SetName(name);
    c->SetParent(parent);
    c->SetBounds(4, 4, 100, 40);
    return c;
}

// The expected class of error is caught first. Another exception gives "wrong error", so a case
// cannot pass with the right message from the wrong class.
std::string Refusal(const std::function<void()>& act)
{
    try {
        act();
    } catch (const platform::EComponentError& e) {
        return std::string("refused: ") + e.what();
    } catch (const std::exception& e) {
        return std::string("wrong error: ") + e.what();
    }
    return "taken";
}

// A component named name (owning one named owned, when given) put into into by InsertComponent.
std::string InsertNamed(TComponent& into, const std::string& name, const std::string& owned = "")
{
    // Made without an owner, so that its name and the name of the component inside it are not yet
    // checked against the target. The check under test then happens in InsertComponent.
    auto c = std::make_unique<TComponent>(nullptr);
    c->SetName(name);
    if (!owned.empty()) (new TComponent(c.get()))->SetName(owned);
    const std::string r = Refusal([&] { into.InsertComponent(c.get()); });
    // Once the insertion has succeeded the new owner is responsible for the component, and
    // deleting it here as well would free it twice. After a refusal it has no owner, and the
    // unique_ptr frees it.
    if (c->Owner()) c.release();
    return r;
}

}  // namespace

TEST(StreamCases, NamesDifferingOnlyInCaseAreRefusedWhenSet)
{
    platform::EnsurePlatform();
    struct Case {
        const char* name;
        std::function<std::string()> run;
        const char* expected;
    };
    // Together the cases pin down one rule. Ignoring case, a name may stand once in a whole tree
    // of owners: beside, above or below the component, at any depth tried here. A separate form is
    // a separate tree. Each case builds its own forms, so a refusal in one cannot affect another.
    const std::vector<Case> cases = {
        {"sibling edit p1 beside P1",
         [] {
             auto form = NewForm();
             AddControl(form.get(), form.get(), "TEdit", "P1");
             auto* e = AddControl(form.get(), form.get(), "TEdit", "E2");
             // The old name is part of the result, as a refused name must not leave the component
             // half renamed.
             return Refusal([&] { e->SetName("p1"); }) + " / kept " + e->Name();
         },
         "refused: A component named p1 already exists / kept E2"},
        {"edit inside panel P1 named p1",
         [] {
             auto form = NewForm();
             auto* p = AddControl(form.get(), form.get(), "TPanel", "P1");
             // The form owns this edit although the panel shows it. In names it is therefore a
             // sibling of P1, not something below it.
             auto* e = AddControl(form.get(), p, "TEdit", "E1");
             return Refusal([&] { e->SetName("p1"); });
         },
         "refused: A component named p1 already exists"},
        {"edit inside panel P1 named P1",
         [] {
             auto form = NewForm();
             auto* p = AddControl(form.get(), form.get(), "TPanel", "P1");
             auto* e = AddControl(form.get(), p, "TEdit", "E1");
             return Refusal([&] { e->SetName("P1"); });
         },
         "refused: A component named P1 already exists"},
        {"a component named like its form, ignoring case",
         [] {
             auto form = NewForm();
             auto* e = AddControl(form.get(), form.get(), "TEdit", "E1");
             return Refusal([&] { e->SetName("FORM1"); });
         },
         "refused: A component named FORM1 already exists"},
        {"depth 2: owned by a panel the form owns, named like the form",
         [] {
             auto form = NewForm();
             auto* p = AddControl(form.get(), form.get(), "TPanel", "P1");
             // Here the panel is the owner as well as the parent, so the form is two levels up and
             // the check has to climb past the panel to find the clash.
             auto* e = AddControl(p, p, "TEdit", "E1");
             return Refusal([&] { e->SetName("form1"); });
         },
         "refused: A component named form1 already exists"},
        {"depth 3: named like the owner two levels up",
         [] {
             auto form = NewForm();
             auto* p = AddControl(form.get(), form.get(), "TPanel", "P1");
             auto* q = AddControl(p, p, "TPanel", "Q1");
             auto* e = AddControl(q, q, "TEdit", "E1");
             return Refusal([&] { e->SetName("p1"); });
         },
         "refused: A component named p1 already exists"},
        {"the form renamed as a component it owns, two levels down",
         [] {
             auto form = NewForm();
             auto* p = AddControl(form.get(), form.get(), "TPanel", "P1");
             AddControl(p, p, "TEdit", "Deep1");
             return Refusal([&] { form->SetName("DEEP1"); }) + " / kept " + form->Name();
         },
         "refused: A component named DEEP1 already exists / kept Form1"},
        {"a component renamed in another case of its own name",
         [] {
             auto form = NewForm();
             auto* e = AddControl(form.get(), form.get(), "TEdit", "Edit1");
             // The only component with this name is the one being renamed, so the check must leave
             // it out of the comparison.
             return Refusal([&] { e->SetName("EDIT1"); }) + " / " + e->Name();
         },
         "taken / EDIT1"},
        {"two forms each with P1",
         [] {
             auto a = NewForm();
             auto b = NewForm();
             b->SetName("Form2");
             AddControl(a.get(), a.get(), "TPanel", "P1");
             return Refusal([&] { AddControl(b.get(), b.get(), "TPanel", "P1"); });
         },
         "taken"},
        {"an edit p1 moved by InsertComponent into a form holding P1",
         [] {
             auto form = NewForm();
             auto other = NewForm();
             other->SetName("Form2");
             AddControl(form.get(), form.get(), "TEdit", "P1");
             auto* e = AddControl(other.get(), other.get(), "TEdit", "p1");
             // A refused move must leave the edit with its first owner. The one component counted
             // in the target is its own P1.
             return Refusal([&] { form->InsertComponent(e); }) + " / owner " + e->Owner()->Name() + ", " +
                    std::to_string(form->ComponentCount()) + " owned";
         },
         "refused: A component named p1 already exists / owner Form2, 1 owned"},
        {"InsertComponent: named like the new owner",
         [] {
             auto form = NewForm();
             return InsertNamed(*form, "FORM1");
         },
         "refused: A component named FORM1 already exists"},
        {"InsertComponent into a panel the form owns: named like the form two levels up",
         [] {
             auto form = NewForm();
             return InsertNamed(*AddControl(form.get(), form.get(), "TPanel", "P1"), "form1");
         },
         "refused: A component named form1 already exists"},
        {"InsertComponent: a component owning one named like the new owner",
         [] {
             auto form = NewForm();
             // Holder1 itself is free. The clash is in what it brings along, so the check must
             // cover the components inside the one inserted.
             return InsertNamed(*form, "Holder1", "Form1");
         },
         "refused: A component named Form1 already exists"},
        {"MID on the form beside Mid owned by the form's panel Deep",
         [] {
             auto form = NewForm();
             auto* deep = AddControl(form.get(), form.get(), "TPanel", "Deep");
             AddControl(deep, deep, "TEdit", "Mid");
             return Refusal([&] { AddControl(form.get(), form.get(), "TEdit", "MID"); });
         },
         "refused: A component named MID already exists"},
        {"edit1 owned by panel P1 beside the form's Edit1",
         [] {
             auto form = NewForm();
             AddControl(form.get(), form.get(), "TEdit", "Edit1");
             auto* p = AddControl(form.get(), form.get(), "TPanel", "P1");
             return Refusal([&] { AddControl(p, p, "TEdit", "edit1"); });
         },
         "refused: A component named edit1 already exists"},
        {"InsertComponent: a component owning one named like one two levels down the form",
         [] {
             auto form = NewForm();
             auto* p = AddControl(form.get(), form.get(), "TPanel", "P1");
             AddControl(p, p, "TEdit", "Deep1");
             return InsertNamed(*form, "Holder1", "DEEP1");
         },
         "refused: A component named DEEP1 already exists"},
        {"InsertComponent of a name free there",
         [] {
             auto form = NewForm();
             const std::string r = InsertNamed(*form, "Free1");
             return r + " / " + std::to_string(form->ComponentCount()) + " owned";
         },
         "taken / 1 owned"},
    };
    for (const Case& c : cases) Row(std::string("names: ") + c.name, c.expected, c.run());
}

namespace {

// What a refused read leaves: the error's class and message, and the form read into.
Report ReadRefusedInto(TComponent& into, const std::string& bytes)
{
    Report r;
    // The stream taken before serves as a picture of the component. The number of owned components
    // is kept as well, because one left behind need not appear in the stream: a form's stream does
    // not hold what a panel on it owns.
    const std::string before = Write(into);
    const int owned = into.ComponentCount();
    platform::TMemoryStream m(bytes);
    try {
        m.ReadComponent(&into);
        r[".refused"] = "no";
    } catch (const platform::EReadError& e) {
        // The prefix records the class of the error, so a row can require the stream's own read
        // error and not just the right words.
        r[".refused"] = std::string("read error: ") + e.what();
    } catch (const std::exception& e) {
        r[".refused"] = std::string("another error: ") + e.what();
    }
    r[".unchanged"] = Write(into) == before && into.ComponentCount() == owned ? "yes" : "no";
    return r;
}

// A form whose stream names a panel P1 holding an edit Q1, a label focusing Q1; the edit's
// name made "with" in place (as long as Q1) in the bytes.
std::string PanelWithChildNamed(const std::string& with)
{
    auto form = NewForm();
    auto* p = AddControl(form.get(), form.get(), "TPanel", "P1");
    AddControl(form.get(), p, "TEdit", "Q1");
    auto* l = new platform::TLabel(form.get());
    l->SetName("L1");
    l->SetParent(form.get());
    // The label makes the edit's name appear a second time, as the target of the link. Both places
    // are renamed together below, so the link still names the edit.
    l->SetFocusControl(dynamic_cast<platform::TWinControl*>(form->FindComponent("Q1")));
    std::string bytes = Write(*form);
    // The length byte before each name is left alone, so the new name must be two characters long.
    // It must also not be Q1, or the search would find the same place again for ever.
    for (std::size_t at = bytes.find("Q1"); at != std::string::npos; at = bytes.find("Q1", at)) bytes.replace(at, 2, with);
    return bytes;
}

// Panels nested depth deep (P1 holding P2...), the last holding an edit named name.
std::string NestedPanels(int depth, const std::string& name)
{
    auto form = NewForm();
    platform::TWinControl* at = form.get();
    // The form owns each panel, and only the parents are nested, so the stream holds the panels
    // one inside the other.
    for (int d = 1; d <= depth; ++d) at = AddControl(form.get(), at, "TPanel", "P" + std::to_string(d));
    AddControl(form.get(), at, "TEdit", "ZZ");
    std::string bytes = Write(*form);
    const std::size_t z = bytes.find("\x02ZZ");
    bytes.replace(z + 1, 2, name);
    return bytes;
}

}  // namespace

// A label on Form1 linked to an edit: one the panel P1 owns (the form's stream does not hold
// it), or one the form owns on that panel.
std::unique_ptr<platform::TForm> LinkBelow(bool ownedByThePanel)
{
    auto form = NewForm();
    auto* p = AddControl(form.get(), form.get(), "TPanel", "P1");
    // Both edits are shown on the panel and differ only in their owner. The form's stream carries
    // the one the form owns, so a link to the other would name something a reader could not find.
    auto* below = AddControl(p, p, "TEdit", "edit1");
    auto* mine = AddControl(form.get(), p, "TEdit", "Edit2");
    auto* l = new platform::TLabel(form.get());
    l->SetName("Label1");
    l->SetParent(form.get());
    l->SetFocusControl(ownedByThePanel ? below : mine);
    return form;
}

TEST(StreamCases, ALinkNamesOneComponentWrittenAndRead)
{
    platform::EnsurePlatform();
    if (ReadAsChild([](const std::string& bytes, const std::string&) { return ReadForm(bytes, ""); })) return;
    std::string refusal = "written";
    try {
        // The link is refused while writing, so a stream that could not be read back is not made
        // in the first place.
        Write(*LinkBelow(true));
    } catch (const platform::EWriteError& e) {
        refusal = std::string("refused: ") + e.what();
    }
    Row("a link at an edit owned below the form", "refused: Property FocusControl links to edit1, which the stream does not hold",
        refusal);
    const std::vector<Report> got = ReadElsewhere({Write(*LinkBelow(false))});
    Row("a link at an edit the form owns on a panel: read", "", Get(got[0], ".refused") == "(missing)" ? "" : Get(got[0], ".refused"));
    Row("a link at an edit the form owns on a panel: the link", "Edit2", Get(got[0], "Label1/FocusControl"));
    // The edit owned by the panel is absent from this list, since the form's stream does not hold
    // it.
    Row("a link at an edit the form owns on a panel: owned", "P1:TPanel;Edit2:TEdit;Label1:TLabel;", Get(got[0], ".owned"));
}

TEST(StreamCases, NamesDifferingOnlyInCaseAreRefusedWhenRead)
{
    platform::EnsurePlatform();
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"panel P1 holding edit p1, a label focusing p1", PanelWithChildNamed("p1"), "A component named p1 already exists"},
        {"panel P1 holding edit P1", PanelWithChildNamed("P1"), "A component named P1 already exists"},
        {"depth 1: edit named p1 in P1", NestedPanels(1, "p1"), "A component named p1 already exists"},
        {"depth 2: edit named p1 in P2", NestedPanels(2, "p1"), "A component named p1 already exists"},
        {"depth 3: edit named p2 in P3", NestedPanels(3, "p2"), "A component named p2 already exists"},
        {"depth 3: edit named P3 in P3", NestedPanels(3, "P3"), "A component named P3 already exists"},
    };
    for (const Case& c : cases) {
        // Each stream is read twice: here into a new form, and below into a form that exists. The
        // message must be the same both times, and the second read must also leave the form as it
        // was.
        platform::TMemoryStream m(c.bytes);
        std::string fresh;
        try {
            std::unique_ptr<TComponent> f(m.ReadComponent(nullptr));
            fresh = "read";
        } catch (const platform::EReadError& e) {
            fresh = e.what();
        }
        Row(std::string("names read into a new form: ") + c.name, c.message, fresh);
        auto into = std::make_unique<platform::TForm>(nullptr);
        into->SetName("Target");
        const Report got = ReadRefusedInto(*into, c.bytes);
        Row(std::string("names read into a form: ") + c.name, std::string("read error: ") + c.message, Get(got, ".refused"));
        Row(std::string("names read into a form, form unchanged: ") + c.name, "yes", Get(got, ".unchanged"));
    }
    // A component named like the form it is read into.
    {
        auto form = NewForm();
        AddControl(form.get(), form.get(), "TEdit", "Ed");
        std::string bytes = Write(*form);
        // The literal is split in two because a hex escape takes as many hex digits as follow, and
        // the F of "Form1" is one. The length 5 stays, and at + 1 steps over it.
        const std::size_t at = bytes.find("\x05" "Form1");
        bytes.replace(at + 1, 5, "Fresh");
        const std::size_t ed = bytes.find("\x02" "Ed");
        // Here the length byte is replaced along with the name: three bytes become six. That is
        // allowed because the lists in the stream end with a mark and hold no total length, so
        // what follows may move.
        bytes.replace(ed, 3, "\x05" "FRESH");
        platform::TMemoryStream m(bytes);
        std::string got = "read";
        try {
            std::unique_ptr<TComponent> f(m.ReadComponent(nullptr));
        } catch (const platform::EReadError& e) {
            got = e.what();
        }
        Row("names read: a child named like its form", "A component named FRESH already exists", got);
    }
}

// ---- a form read back in its order

namespace {

// A main menu of one item, which the form shows.
void AddMainMenu(platform::TForm& form)
{
    auto* m = new platform::TMainMenu(&form);
    m->SetName("MainMenu1");
    auto* item = new platform::TMenuItem(&form);
    item->SetName("File1");
    item->SetCaption("&File");
    m->Items()->Add(item);
}

// A main menu of one item; a chart with a custom axis, a fast line series on it, a line
// series fed by it through a function, a horizontal bar series and a series tool; then a
// parameter tree with TabOrder 1; with an edit whose height is not its font's when asked.
std::unique_ptr<platform::TForm> OrderCase(bool menu, bool withChart, bool tree, bool edit, bool menuAfterChart = false)
{
    // The order in which the components are made is the subject of the test, since it decides
    // their order in the stream. The flags switch parts on and off without changing the order of
    // the rest.
    auto form = NewForm();
    if (menu) AddMainMenu(*form);
    if (withChart) {
        chart::TChart* c = AddChart(*form);
        chart::TChartAxis* axis = c->CustomAxes().Add();
        auto* fast = new chart::TFastLineSeries(form.get());
        fast->SetName("Series1");
        fast->SetParentChart(c);
        fast->AddXY(0, 1);
        fast->AddXY(1, 3);
        fast->OwnData = true;
        fast->SetCustomVertAxis(axis);
        auto* line = new chart::TLineSeries(form.get());
        line->SetName("Series2");
        line->SetParentChart(c);
        auto* fn = new chart::TChartMovingFunction(form.get());
        fn->SetName("Fn1");
        line->SetFunction(fn);
        line->SetDataSource(fast);
        auto* bars = new chart::THorizBarSeries(form.get());
        bars->SetName("Series3");
        bars->SetParentChart(c);
        auto* tool = new chart::TChartCustomToolSeries(form.get());
        tool->SetName("Tool1");
        tool->SetParentChart(c);
        tool->SetSeries(fast);
    }
    if (menuAfterChart) AddMainMenu(*form);
    if (tree) {
        auto* t = new edit::TParamTree(form.get());
        t->SetName("ParamTree1");
        t->SetParent(form.get());
        t->SetBounds(8, 420, 200, 50);
        t->SetTabOrder(1);
    }
    if (edit) {
        auto* e = new platform::TEdit(form.get());
        e->SetName("Edit1");
        e->SetParent(form.get());
        e->SetBounds(220, 420, 100, 30);
    }
    return form;
}

// The names of the top component's children in its stream, in order.
std::string Children(TComponent& c)
{
    std::string s;
    // A direct child of the top component has exactly one slash in its path: "Form1/Chart1" counts
    // and "Form1/Chart1/Series1" does not.
    for (const Written& w : Walk(Write(c)))
        if (std::count(w.path.begin(), w.path.end(), '/') == 1) s += LastName(w.path) + ";";
    return s;
}

}  // namespace

TEST(StreamCases, AFormReadBackWritesTheSameBytes)
{
    platform::EnsurePlatform();
    struct Case {
        const char* name;
        bool menu, withChart, tree, edit;
        // These move the menu to the end or to between the chart and the tree. The entries that
        // use them keep menu true, and the call below makes sure that it is not also added first.
        bool menuLast = false, menuAfterChart = false;
    };
    const Case cases[] = {{"menu, chart, tree", true, true, true, false},
                          {"chart, tree, then the menu", true, true, true, false, true},
                          {"chart, then the menu, then the tree", true, true, true, false, false, true},
                          {"menu, chart, tree, edit of height 30", true, true, true, true},
                          {"no menu", false, true, true, false},
                          {"no chart", true, false, true, false},
                          {"no tree", true, true, false, false},
                          {"edit of height 30 alone", false, false, false, true}};
    for (const Case& c : cases) {
        // The menu goes in at one of three places and just once. Adding it twice would bring a
        // second component named MainMenu1.
        std::unique_ptr<platform::TForm> form = OrderCase(c.menu && !c.menuLast && !c.menuAfterChart, c.withChart, c.tree, c.edit, c.menuAfterChart);
        if (c.menuLast) AddMainMenu(*form);
        const std::string first = Write(*form);
        platform::TMemoryStream m(first);
        std::unique_ptr<TComponent> back(m.ReadComponent(nullptr));
        const std::string second = Write(*back);
        // The bytes compared next cover each setting, link and position written. This row comes
        // first because it can show a wrong order in names, where the other says only "differs".
        Row(std::string("order: ") + c.name + ": children", Children(*form), Children(*back));
        Row(std::string("order: ") + c.name + ": second trip equals the first", "same", second == first ? "same" : "differs");
        if (c.edit)
            Row(std::string("order: ") + c.name + ": Edit1's height", "30",
                std::to_string(dynamic_cast<platform::TControl*>(back->FindComponent("Edit1"))->Height()));
    }
    // An edit that takes its parent's colour keeps taking it once read.
    const std::vector<std::pair<const char*, std::function<platform::TControl*(TComponent*)>>> edits = {
        {"mask edit", [](TComponent* o) { return new edit::TExMaskEdit(o); }},
        {"edit", [](TComponent* o) { return new edit::TExEdit(o); }}};
    for (const auto& [name, make] : edits) {
        auto form = std::make_unique<platform::TForm>(nullptr);
        form->SetName("Form1");
        form->SetColor(platform::clGreen);
        platform::TControl* e = make(form.get());
        e->SetName("Edit1");
        e->SetParent(form.get());
        // Turned on after the edit stands on the green form, so that it has a parent's colour to
        // follow.
        e->SetParentColor(true);
        const std::string first = Write(*form);
        platform::TMemoryStream m(first);
        std::unique_ptr<TComponent> back(m.ReadComponent(nullptr));
        auto* read = dynamic_cast<platform::TControl*>(back->FindComponent("Edit1"));
        Row(std::string("parent colour: ") + name + ": ParentColor read back", "1", std::to_string(read->ParentColor()));
        Row(std::string("parent colour: ") + name + ": second trip equals the first", "same",
            Write(*back) == first ? "same" : "differs");
    }
    // A memo that follows the theme keeps the gutter's colours it was written with, its own or
    // the theme's: the second trip is the first.
    for (const bool ownColors : {false, true}) {
        auto form = std::make_unique<platform::TForm>(nullptr);
        form->SetName("Form1");
        auto* memo = new memo::TExMemo(form.get());
        memo->SetName("Memo1");
        memo->SetParent(form.get());
        memo->AutoThemeAdapt = true;
        if (ownColors) {
            memo->Gutter()->SetGutterColor(platform::clRed);
            memo->Gutter()->SetGutterColorTo(platform::clGreen);
        }
        // Taken from the live memo, because without colours of its own they are whatever the theme
        // gave it.
        const std::string written = std::to_string(memo->Gutter()->GutterColor()) + " " +
                                    std::to_string(memo->Gutter()->GutterColorTo());
        const std::string first = Write(*form);
        platform::TMemoryStream m(first);
        std::unique_ptr<TComponent> back(m.ReadComponent(nullptr));
        auto* read = dynamic_cast<memo::TExMemo*>(back->FindComponent("Memo1"));
        const std::string what = std::string("themed memo") + (ownColors ? " with colours of its own" : "");
        Row(what + ": gutter colours read", written,
            std::to_string(read->Gutter()->GutterColor()) + " " + std::to_string(read->Gutter()->GutterColorTo()));
        Row(what + ": second trip equals the first", "same", Write(*back) == first ? "same" : "differs");
    }
    // A control with no parent that follows its parent's colour keeps its own: written alone
    // and read into a new one, the colour is kept.
    const std::vector<std::pair<const char*, std::function<platform::TControl*()>>> alone = {
        {"panel", [] { return new platform::TPanel(nullptr); }},
        {"edit", [] { return new platform::TEdit(nullptr); }},
        {"flat combo, disabled", [] {
             auto* c = new edit::TExComboBox(nullptr);
             c->SetFlat(true);
             c->SetColorEx(platform::clYellow);
             c->SetEnabledEx(false);
             return c;
         }}};
    for (const auto& [name, make] : alone) {
        std::unique_ptr<platform::TControl> c(make());
        c->SetName("Alone1");
        // A control not yet following its parent's colour is made yellow first and then told to
        // follow. The rows below expect yellow of each control, so one that skips this step must
        // already have it, as the maker of the combo gives it.
        if (c->ParentColor() == false) {
            c->SetColor(platform::clYellow);
            c->SetParentColor(true);
        }
        const std::string first = Write(*c);
        // A new control of the same class is made first and the stream is read into it, so the
        // result can be written again and compared.
        std::unique_ptr<platform::TControl> back(
            dynamic_cast<platform::TControl*>(platform::FindClass(c->ClassName())(nullptr)));
        platform::TMemoryStream m(first);
        m.ReadComponent(back.get());
        Row(std::string("alone: ") + name + ": colour read", std::to_string(platform::clYellow),
            std::to_string(back->Color()));
        Row(std::string("alone: ") + name + ": second trip equals the first", "same",
            Write(*back) == first ? "same" : "differs");
    }
}

// Bounds a stream holds come back as written: a grid of integral height whose rows are read
// after its height, and a hidden aligned grid in a form whose main menu the form does not show
// (the menu, read first, shows its bar until the form's Menu link is read).
TEST(StreamCases, TheBoundsAStreamHoldsAreKept)
{
    platform::EnsurePlatform();
    struct Case {
        const char* name;
        std::function<void(platform::TForm&, grid::TExStringGrid&)> make;
    };
    const std::vector<Case> cases = {
        {"integral height, rows of 30, a horizontal scroll bar",
         [](platform::TForm&, grid::TExStringGrid& g) {
             g.SetColCount(40);
             g.SetDefaultRowHeight(30);
             g.SetIntegralHeight(true);
             // Setting the width with the height as it stands comes first, so that the height
             // asked for next is fitted at the final width.
             g.SetBounds(10, 10, 200, g.Height());
             g.SetBounds(10, 10, 200, 137);
         }},
        {"integral height, rows of 11, no border",
         [](platform::TForm&, grid::TExStringGrid& g) {
             g.SetBorderStyle(platform::bsNone);
             g.SetDefaultRowHeight(11);
             g.SetIntegralHeight(true);
             // Fitted at its width: whether a scroll bar takes room depends on the width before.
             g.SetBounds(10, 10, 200, g.Height());
             g.SetBounds(10, 10, 200, 41);
         }},
        {"hidden, aligned to the client, the main menu not shown",
         [](platform::TForm& f, grid::TExStringGrid& g) {
             g.SetAlign(platform::alClient);
             g.SetVisible(false);
             AddMainMenu(f);
             platform::FormMenu(&f)->SetForm(nullptr);
         }},
        {"aligned to the bottom, the main menu not shown",
         [](platform::TForm& f, grid::TExStringGrid& g) {
             g.SetAlign(platform::alBottom);
             AddMainMenu(f);
             platform::FormMenu(&f)->SetForm(nullptr);
         }},
    };
    for (const Case& c : cases) {
        auto form = NewForm();
        auto* g = new grid::TExStringGrid(form.get());
        g->SetName("Grid1");
        g->SetParent(form.get());
        c.make(*form, *g);
        const std::string first = Write(*form);
        platform::TMemoryStream m(first);
        std::unique_ptr<TComponent> back(m.ReadComponent(nullptr));
        // Written as left,top and then width x height, so one row shows a change in any of the
        // four.
        const auto bounds = [](TComponent* c) {
            auto* ctl = dynamic_cast<platform::TControl*>(c);
            return std::to_string(ctl->Left()) + "," + std::to_string(ctl->Top()) + " " +
                   std::to_string(ctl->Width()) + "x" + std::to_string(ctl->Height());
        };
        // The live grid gives the bounds expected. With integral height it may have fitted the
        // height asked for, so the numbers in the cases above are not compared directly.
        Row(std::string("bounds kept: ") + c.name, bounds(g), bounds(back->FindComponent("Grid1")));
        Row(std::string("bounds kept: ") + c.name + ": second trip equals the first", "same",
            Write(*back) == first ? "same" : "differs");
    }
}

// ---- a refused read into a component that exists

namespace {

// The bytes of v with the value type of the last property named prop made one no stream has.
std::string BadValueAt(std::string bytes, const std::string& prop)
{
    // A setting stands in the stream as a length byte, its name, a type byte and the value. For
    // "Text" the key is five bytes, and the byte after it is the type that gets overwritten. The
    // name must be present in the bytes, and the last one is taken so that as much as possible is
    // read before the failure.
    const std::string key = std::string(1, char(prop.size())) + prop;
    const std::size_t at = bytes.rfind(key);
    bytes[at + key.size()] = char(0x7F);
    return bytes;
}

// Writes a grid's stream by hand, in the layout ReadOne takes apart, because a live grid would
// refuse the values these cases need. The two end marks close the settings given by props and the
// empty list of children.
std::string WrittenGrid(const std::function<void(platform::TWriter&)>& props)
{
    platform::TMemoryStream m;
    platform::TWriter w(m);
    w.WriteSignature();
    w.WriteStr("TExStringGrid");
    w.WriteStr("Grid1");
    props(w);
    w.WriteListEnd();
    w.WriteListEnd();
    return m.DataString();
}

}  // namespace

TEST(StreamCases, ARefusedReadLeavesTheComponentAsItWas)
{
    platform::EnsurePlatform();
    // A panel with two edits, red; the stream adds a third, makes it blue, then holds a bad value.
    auto form = NewForm();
    auto* panel = dynamic_cast<platform::TPanel*>(AddControl(form.get(), form.get(), "TPanel", "P1"));
    panel->SetColor(platform::TColor(0x0000FF));
    for (const char* n : {"E1", "E2"}) AddControl(panel, panel, "TEdit", n);
    std::string bytes;
    {
        platform::TPanel other(nullptr);
        other.SetName("P1");
        other.SetColor(platform::TColor(0xFF0000));
        // The x keeps these names apart from the panel's own E1 and E2, so the read is refused for
        // the bad value and not for a name.
        for (const char* n : {"E1", "E2", "E3"}) AddControl(&other, &other, "TEdit", std::string(n) + "x");
        dynamic_cast<platform::TEdit*>(other.FindComponent("E3x"))->SetText("last");
        bytes = BadValueAt(Write(other), "Text");
    }
    const int owned = form->ComponentCount();
    Report got = ReadRefusedInto(*panel, bytes);
    // Compares the ten characters of "read error", so the class of the error is checked and the
    // message is left open.
    Row("refused into a panel: error", "read error", Get(got, ".refused").substr(0, 10));
    Row("refused into a panel: panel unchanged", "yes", Get(got, ".unchanged"));
    Row("refused into a panel: children", "2", std::to_string(panel->ControlCount()));
    // Counts on the form too, in case a component made during the read was left with the panel's
    // owner instead of the panel.
    Row("refused into a panel: form gains nothing", std::to_string(owned), std::to_string(form->ComponentCount()));
    {
        platform::TMemoryStream m(bytes);
        std::string fresh = "read";
        try {
            std::unique_ptr<TComponent> c(m.ReadComponent(nullptr));
        } catch (const platform::EReadError&) {
            fresh = "refused";
        }
        Row("refused into a new panel", "refused", fresh);
    }
    // Into a panel on a form: a child named like the form is refused where the panel stands,
    // and the panel keeps its colour and caption.
    {
        auto other = NewForm();
        // Renamed so that a child called Form1 is allowed here. The stream is sound by itself, and
        // the name clashes only in the form where the target panel stands.
        other->SetName("Form9");
        auto* p = dynamic_cast<platform::TPanel*>(AddControl(other.get(), other.get(), "TPanel", "P1"));
        p->SetColor(platform::TColor(0xFF0000));
        p->SetCaption("new");
        AddControl(p, p, "TEdit", "Form1");
        const std::string panelBytes = Write(*p);
        const std::string caption = panel->Caption();
        got = ReadRefusedInto(*panel, panelBytes);
        Row("a child named like the panel's form: error", "read error: A component named Form1 already exists",
            Get(got, ".refused"));
        Row("a child named like the panel's form: panel unchanged", "yes", Get(got, ".unchanged"));
        // The colour is still the red set at the start, 0x0000FF or 255, and not the blue of the
        // stream.
        Row("a child named like the panel's form: colour and caption",
            std::to_string(0x0000FF) + " " + caption, std::to_string(panel->Color()) + " " + panel->Caption());
    }
    // A series tool whose stream turns it off and points it at the chart: refused where it stands.
    {
        auto f = NewForm();
        chart::TChart* chart = AddChart(*f);
        chart::TLineSeries* s1 = AddSeries(*f, chart, "S1", {1, 2});
        auto* tool = new chart::TChartCustomToolSeries(f.get());
        tool->SetName("T1");
        tool->SetParentChart(chart);
        tool->SetSeries(s1);
        std::string toolBytes;
        {
            auto other = NewForm();
            chart::TChart* c2 = AddChart(*other);
            // Renamed first, which frees the name Chart1 for a series. The stream then holds a
            // link to "Chart1" that is right in this form, but in the form read into that name
            // belongs to a chart, which the setting cannot take.
            c2->SetName("Chart2");
            chart::TLineSeries* named = AddSeries(*other, c2, "Chart1", {});
            auto* t = new chart::TChartCustomToolSeries(other.get());
            t->SetName("T1");
            t->SetSeries(named);
            t->SetActive(false);
            toolBytes = Write(*t);
        }
        got = ReadRefusedInto(*tool, toolBytes);
        Row("a series tool pointed at the chart: error", "read error: Invalid property value", Get(got, ".refused"));
        Row("a series tool pointed at the chart: unchanged", "yes", Get(got, ".unchanged"));
        // Both settings are looked at, since Active could have been changed before the link was
        // refused.
        Row("a series tool pointed at the chart: active and series", "1 S1",
            std::to_string(tool->Active()) + " " + (tool->Series() ? tool->Series()->Name() : "none"));
        // A link to nothing: refused alike into the tool and as a new one.
        std::string nope;
        {
            auto other = NewForm();
            chart::TChart* c2 = AddChart(*other);
            auto* t = new chart::TChartCustomToolSeries(other.get());
            t->SetName("T1");
            // The series exists only in this other form. The tool is written alone, so its stream
            // names a series that neither the target's form nor a new tool can find.
            t->SetSeries(AddSeries(*other, c2, "Nope", {}));
            nope = Write(*t);
        }
        got = ReadRefusedInto(*tool, nope);
        Row("a series tool pointed at nothing: error", "read error: Property Series names Nope, which does not exist",
            Get(got, ".refused"));
        Row("a series tool pointed at nothing: series", "S1", tool->Series() ? tool->Series()->Name() : "none");
        platform::TMemoryStream m(nope);
        std::string fresh = "read";
        try {
            std::unique_ptr<TComponent> c(m.ReadComponent(nullptr));
        } catch (const platform::EReadError& e) {
            fresh = std::string("read error: ") + e.what();
        }
        Row("a new series tool pointed at nothing", "read error: Property Series names Nope, which does not exist", fresh);
    }
    // The grid's own refusals come as the stream's read error.
    struct Grid {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    const Grid grids[] = {
        {"too many columns", WrittenGrid([](platform::TWriter& w) {
             w.WriteStr("ColCount");
             w.WriteInteger(1867646980);
         }),
         "Grid too large: 1867646980 columns"},
        {"fixed rows not fewer than rows", WrittenGrid([](platform::TWriter& w) {
             // The row count comes first, so the fixed rows are judged against 4. They have to be
             // fewer, and 4 is the smallest count that breaks the rule.
             w.WriteStr("RowCount");
             w.WriteInteger(4);
             w.WriteStr("FixedRows");
             w.WriteInteger(4);
         }),
         "Fixed row count must be less than row count"},
    };
    for (const Grid& g : grids) {
        grid::TExStringGrid target(nullptr);
        target.SetName("Grid1");
        // Gives the target a setting of its own, so that a grid put back to a newly built state
        // would not pass as unchanged.
        target.SetColCountEx(7);
        got = ReadRefusedInto(target, g.bytes);
        const std::string want = std::string("read error: ") + g.reason;
        // Compared as far as the expected text goes, so a longer message that starts with the
        // reason passes.
        Row(std::string("grid ") + g.name + ": error", want, Get(got, ".refused").substr(0, want.size()));
        Row(std::string("grid ") + g.name + ": grid unchanged", "yes", Get(got, ".unchanged"));
    }
    // A good stream read into a component that exists is read whole.
    {
        platform::TPanel other(nullptr);
        other.SetName("P1");
        other.SetColor(platform::TColor(0x00FF00));
        AddControl(&other, &other, "TEdit", "E9");
        platform::TPanel into(nullptr);
        into.SetName("P1");
        // The good case beside the refusals: the colour and the new child must both arrive, which
        // the comparison of the two whole streams shows.
        platform::TMemoryStream m(Write(other));
        m.ReadComponent(&into);
        Row("a good stream into a panel that exists: read whole", Write(other), Write(into));
    }
}

// A component that can be made only where it stands (the visual-styles marker, one on a form),
// read into and refused, is given back its name.
TEST(StreamCases, ARefusedReadIntoAComponentMadeOnlyWhereItStandsGivesItBack)
{
    platform::EnsurePlatform();
    auto form = NewForm();
    auto* marker = new html::TWinXP(form.get());
    marker->SetName("Into1");
    std::string bytes = Write(*marker);
    const std::size_t at = bytes.find("Into1");
    ASSERT_NE(at, std::string::npos);
    // The new name has the same length, so the stream stays well formed. It differs from the
    // marker's own name, so a name left changed by the failed read would be seen.
    bytes.replace(at, 5, "Other");
    // The last byte belongs to the end marks, so the read gets as far as the name and then runs
    // out of data.
    bytes.resize(bytes.size() - 1);  // cut short after the name
    platform::TMemoryStream m(bytes);
    std::string refused;
    try {
        m.ReadComponent(marker);
    } catch (const platform::EReadError& e) {
        refused = e.what();
    }
    Row("made only where it stands: refused", "Stream read error", refused);
    Row("made only where it stands: name given back", "Into1", marker->Name());
}
