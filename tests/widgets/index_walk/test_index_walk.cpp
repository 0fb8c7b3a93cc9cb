// Every public function of the chart, edit, frame, flat and grid components that takes an
// index or a count, walked at -1, 0, Count - 1, Count, INT_MAX and INT_MIN on an empty and a
// filled object: the element or a refusal of the component family's errors that changes
// nothing; never a crash, another kind of error, a write beside the list or a hang.
// data/indexed.tsv is the table of every public function of those headers taking an int; the
// headers are read again to find any function the table lacks.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/Exception.h"
#include "base/StringList.h"
#include "platform/TestRig.h"
#include "widgets/chart/ChartAxis.h"
#include "widgets/chart/ChartMarks.h"
#include "widgets/chart/ChartPieSeries.h"
#include "widgets/chart/ChartRegistry.h"
#include "widgets/chart/ChartSeries.h"
#include "widgets/chart/ChartSeriesGroups.h"
#include "widgets/chart/ChartTools.h"
#include "widgets/chart/ChartValues.h"
#include "widgets/chart/TestChart.h"
#include "widgets/edit/ExEditText.h"
#include "widgets/flat/FlatRows.h"
#include "widgets/flat/SelectorPanel.h"
#include "widgets/grid/ExGridUndo.h"
#include "widgets/grid/ExObj.h"
#include "widgets/grid/GrdUni.h"
#include "widgets/grid/WideStrings.h"
#include "widgets/index_walk/IndexWalk.h"

namespace {

using namespace chart;
using namespace indexwalk;

// The source directory is set by the build, so the table and the headers are found whatever the
// working directory is.
const std::string kSource = KORVELO_SOURCE_DIR;

// One line of the table. The kind is "index", "insert" or "count" for a function to walk, "value"
// for an int that is none of these, and "open" for one not walked, which must give a reason.
struct Row {
    std::string header, name, kind, reason;
};

// Reads the tab-separated table afresh on each call, passing over blank lines and those starting
// with '#'. A line with fewer columns leaves the remaining fields empty. A file that cannot be
// opened gives no rows and no error here; the tests notice that by their minimum counts.
std::vector<Row> Table()
{
    std::vector<Row> rows;
    std::ifstream in(kSource + "/tests/widgets/index_walk/data/indexed.tsv");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream f(line);
        Row r;
        std::getline(f, r.header, '\t');
        std::getline(f, r.name, '\t');
        std::getline(f, r.kind, '\t');
        std::getline(f, r.reason, '\t');
        rows.push_back(r);
    }
    return rows;
}

// The public member functions of every class of the components' headers with an int parameter
// (an int taken by value, anywhere in the list).
std::set<std::string> FromHeaders()
{
    std::set<std::string> found;
    // The keyword has to stand at the very start of a line, so indented nested classes are not
    // matched. A forward declaration is not matched either, because a ';' comes before any '{'.
    static const std::regex classStart(R"(\n(class|struct) (\w+)\b[^;{]*\{)");
    // The parameter list may hold no parentheses of its own and is searched for within one line,
    // so a declaration split over several lines is not seen.
    static const std::regex function(R"(\b(~?\w+|operator\[\])\(([^()]*)\))");
    // Needs a space and a name after int: "int i" and "const int i" match, "int& i" and "int* p"
    // do not.
    static const std::regex intParameter(R"(\bint \w)");
    for (const char* comp : {"chart", "edit", "frame", "flat", "grid"}) {
        for (const auto& e : std::filesystem::directory_iterator(kSource + "/widgets/" + comp)) {
            if (e.path().extension() != ".h") continue;
            std::ifstream in(e.path());
            const std::string src((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            for (auto it = std::sregex_iterator(src.begin(), src.end(), classStart); it != std::sregex_iterator(); ++it) {
                const std::string name = (*it)[2];
                // The match ends with the opening brace, so this is the first character of the
                // body and the depth starts at 1.
                std::size_t i = std::size_t(it->position() + it->length());
                int depth = 1;
                const std::size_t start = i;
                while (depth && i < src.size()) {
                    if (src[i] == '{') ++depth;
                    else if (src[i] == '}') --depth;
                    ++i;
                }
                // The scan stops one past the closing brace, so the body includes it. That brace
                // takes d below zero only on the last line.
                const std::string body = src.substr(start, i - start);
                // The language's default access, in force until the first access label.
                std::string access = (*it)[1] == "class" ? "private" : "public";
                int d = 0;
                std::istringstream lines(body);
                std::string line;
                while (std::getline(lines, line)) {
                    // A blank line gives npos, which min cuts to the line's length, so s becomes
                    // empty instead of substr throwing.
                    const std::string s = line.substr(std::min(line.size(), line.find_first_not_of(" \t")));
                    // Only lines directly in the class body are read; those inside a function body
                    // or a nested type have d above 0.
                    if (d == 0) {
                        if (s.rfind("public:", 0) == 0) access = "public";
                        else if (s.rfind("protected:", 0) == 0) access = "protected";
                        else if (s.rfind("private:", 0) == 0) access = "private";
                        else if (access == "public" && s.rfind("//", 0) != 0 && s.find("std::function") == std::string::npos) {
                            std::smatch m;
                            // Only the first function on a line is looked at. Without a match the
                            // parameters are empty and the line is dropped below.
                            const std::string params = std::regex_search(s, m, function) ? std::string(m[2]) : "";
                            // A name equal to the class's is a constructor and is left out.
                            // Overloads fall together into one entry of the set, written as
                            // component/file, a tab, then Class::function, the same form as the
                            // table's first two columns.
                            if (!params.empty() && m[1] != name && std::regex_search(params, intParameter))
                                found.insert(std::string(comp) + "/" + e.path().filename().string() + "\t" + name +
                                             "::" + std::string(m[1]));
                        }
                    }
                    // Counted after the line was read, so "int Get(int i) {" is still seen at
                    // depth 0 and only its body is skipped. A body closed on the same line adds 1
                    // and takes 1 away.
                    for (char c : line) d += c == '{' ? 1 : c == '}' ? -1 : 0;
                }
            }
        }
    }
    return found;
}

// ---------------------------------------------------------------- the objects walked

std::string SeriesState(TChartSeries& s)
{
    // Each list is written with its own count before its values, so lists that no longer have the
    // same length show up even when the series' count is unchanged.
    std::ostringstream o;
    o << s.Count() << ':';
    for (int k = 0; k < s.ValueLists().Count(); ++k) {
        TChartValueList& l = *s.ValueLists()[k];
        o << l.Count() << '[';
        for (int i = 0; i < l.Count(); ++i) o << l.Value(i) << ',';
        o << ']';
    }
    o << s.Labels().Count() << '[';
    for (int i = 0; i < s.Labels().Count(); ++i) o << s.Labels().GetLabel(i) << ',';
    o << ']' << s.HasColorList() << '[';
    for (int i = 0; i < s.Count(); ++i) o << s.InternalColor(i) << ',';
    // Mark positions, mark items and data sources go in as counts only; a change inside one of
    // them does not show in the picture.
    o << "]" << s.Marks().Positions.Count() << '/' << s.Marks().Items.Count() << '/' << s.DataSources().Count();
    return o.str();
}

// A chart with a series of three points (labels, a colour, a mark item) when filled.
struct SeriesSubject : Subject {
    explicit SeriesSubject(bool filled)
    {
        series = new TChartSeries(nullptr);
        series->SetParentChart(&host.chart);
        if (filled) {
            // The three points differ on purpose: one has a label, one has a colour and an empty
            // label, and one has neither.
            series->AddXY(1, 10, "a");
            series->AddXY(2, 20, "", platform::clRed);
            series->AddXY(3, 30);
            // Called for their effect, with the results dropped: point 0 gets a mark item and a
            // position, so the walks on marks have something to find.
            series->Marks().Items.Get(0);
            series->Marks().Positions.Ensure(0);
        }
        // Painted in the empty form too, so that calls working with pixel positions or marks run
        // on a chart that has been drawn once.
        host.Paint();
    }
    int Count() override { return series->Count(); }
    std::string State() override { return SeriesState(*series); }
    charttest::ChartOnBitmap host;
    TChartSeries* series;
};

// A pie that stands alone, without a chart. Its picture adds the slices' explode values to those
// of the series, because SliceExplode is a list of its own that can change while the points stay
// the same.
struct PieSubject : Subject {
    explicit PieSubject(bool filled)
    {
        if (filled) {
            pie.Add(1), pie.Add(2), pie.Add(3);
            // One entry only, so this list and the three points need not have the same length when
            // an index is probed.
            pie.SliceExplode.Put(0, 5);
        }
    }
    int Count() override { return pie.Count(); }
    std::string State() override
    {
        std::string s = SeriesState(pie) + "|";
        for (int i = 0; i < pie.SliceExplode.Count(); ++i) s += std::to_string(pie.SliceExplode.Get(i)) + ",";
        return s;
    }
    TPieSeries pie;
};

// The chart's axis lists and custom axes; filled: two custom axes with an item each.
struct AxesSubject : Subject {
    // Count is the number of custom axes, 0 or 2, so the walks on the axis list and on the left
    // axis's items are probed around that number as well, not around their own lengths.
    explicit AxesSubject(bool filled)
    {
        if (filled)
            for (int i = 0; i < 2; ++i) host.chart.CustomAxes().Add()->Items().Add(i, "x");
    }
    int Count() override { return host.chart.CustomAxes().Count(); }
    std::string State() override
    {
        // Covers the chart's whole axis list, with each axis's item count and minimum, so a call
        // that reaches the wrong axis shows.
        std::string s = std::to_string(host.chart.AxisList().Count()) + ":";
        for (int i = 0; i < host.chart.AxisList().Count(); ++i)
            s += std::to_string(host.chart.AxisList().Get(i)->Items().Count()) + "," +
                 std::to_string(host.chart.AxisList().Get(i)->Minimum()) + ";";
        return s;
    }
    charttest::ChartOnBitmap host;
};

// Fills several of the chart's lists in one loop, so that the series count of 3 is a useful
// boundary for the series list, the groups and the tools together.
struct ChartListsSubject : Subject {
    explicit ChartListsSubject(bool filled)
    {
        if (filled)
            for (int i = 0; i < 3; ++i) {
                auto* s = new TChartSeries(nullptr);
                s->SetParentChart(&host.chart);
                // The separate list refers to the same series that the chart already has, so both
                // lists name the same objects.
                list.Add(s);
                host.chart.SeriesGroups().Add().Add(s);
                (new TChartCustomTool(nullptr))->SetParentChart(&host.chart);
            }
    }
    int Count() override { return host.chart.SeriesCount(); }
    std::string State() override
    {
        std::string s = std::to_string(host.chart.SeriesCount()) + "/" + std::to_string(list.Count()) + "/" +
                        std::to_string(host.chart.SeriesGroups().Count()) + "/" +
                        std::to_string(host.chart.ToolList().Count()) + "/" +
                        std::to_string(host.chart.Listeners.Count());
        // The addresses are written because Put may replace one series by another while the count
        // stays the same.
        for (int i = 0; i < list.Count(); ++i) s += "," + std::to_string(reinterpret_cast<std::uintptr_t>(list.Get(i)));
        return s;
    }
    charttest::ChartOnBitmap host;
    // Has to be declared after host: members are built in the order of declaration, and this one
    // takes the address of the host's chart.
    TCustomSeriesList list{&host.chart};
};

// Walks a value list on its own, without a series. The three values differ and are out of order,
// so an exchange, a sort or a stray write shows in the picture: "3,1,2" with 0 and 2 exchanged
// reads "2,1,3".
struct ValueListSubject : Subject {
    explicit ValueListSubject(bool filled)
    {
        if (filled)
            for (double v : {3.0, 1.0, 2.0}) list.AddChartValue(v);
    }
    int Count() override { return list.Count(); }
    std::string State() override
    {
        std::string s;
        for (int i = 0; i < list.Count(); ++i) s += std::to_string(list.Value(i)) + ",";
        return s;
    }
    TChartValueList list{nullptr, "V"};
};

// The picture is only the number of series types, so what shows is a type added or removed, not
// one replaced.
struct RegistrySubject : Subject {
    explicit RegistrySubject(bool filled)
    {
        if (filled)
            for (int i = 0; i < 3; ++i) types.Add(new TChartSeriesType());
    }
    int Count() override { return types.Count(); }
    std::string State() override { return std::to_string(types.Count()); }
    TChartSeriesTypes types;
    // Not filled in either form, so the probes around 3 in the filled form meet the same registry
    // as those on the empty one.
    TChartToolTypes tools;
};

struct RangeSubject : Subject {
    explicit RangeSubject(bool filled)
    {
        // A single number and a span, naming 1, 3 and 4. The picture holds both the text form and
        // the count, so the two can be seen to part.
        if (filled) list.StrToList("1,3-4");
    }
    int Count() override { return list.Count(); }
    std::string State() override { return list.ToRangeStr() + "/" + std::to_string(list.Count()); }
    edit::TRangeList list;
};

// Sets marks at 0 and 2 and an explicit false at 3, so that a gap and a cleared last place are
// both part of the filled object.
struct MarksSubject : Subject {
    explicit MarksSubject(bool filled)
    {
        if (filled) marks.Set(0, true), marks.Set(2, true), marks.Set(3, false);
    }
    int Count() override { return marks.Count(); }
    std::string State() override
    {
        std::string s = std::to_string(marks.Count()) + ":";
        // Reads two places beyond Count, so a mark written just past the end appears in the
        // picture.
        for (int i = 0; i < marks.Count() + 2; ++i) s += marks.Get(i) ? '1' : '0';
        return s;
    }
    flat::TItemMarks marks{100};
};

// The captions differ, so the picture shows which item was touched and not just how many there
// are: deleting item 1 leaves "c0,c2,".
struct SelectorSubject : Subject {
    explicit SelectorSubject(bool filled)
    {
        if (filled)
            for (int i = 0; i < 3; ++i) items.Add()->Caption = "c" + std::to_string(i);
    }
    int Count() override { return items.Count(); }
    std::string State() override
    {
        std::string s;
        for (int i = 0; i < items.Count(); ++i) s += items.Items(i)->Caption + ",";
        return s;
    }
    flat::TExSelectorItems items;
};

// One loop fills all three lists, so the count of ints also serves as the boundary for the undo
// list and the control list. The picture gives the ints by value and the other two by count.
struct GridListsSubject : Subject {
    explicit GridListsSubject(bool filled)
    {
        if (filled) {
            for (int i = 0; i < 3; ++i) {
                ints.Add(10 + i);
                undo.RegisterChange(i, i, "a", "b");
                controls.AddControl(i, i, nullptr);
            }
        }
    }
    int Count() override { return ints.Count(); }
    std::string State() override
    {
        return ints.GetStrValue() + "/" + std::to_string(undo.Count()) + "/" + std::to_string(controls.Count());
    }
    grid::TIntList ints;
    // Made without a grid, so the walk covers only the undo list's own handling of an index.
    grid::TExGridUndoRedo undo{nullptr};
    grid::TControlList controls;
};

struct WideSubject : Subject {
    explicit WideSubject(bool filled)
    {
        // Does not call EnsurePlatform itself, unlike OnForm; the walk does so before it makes its
        // first object.
        host = platform::Construct<platform::TForm>(platform::Application);
        // Constructed with the form as its owner, so freeing the form in the destructor takes the
        // combo with it.
        combo = new grid::TCustomUNIComboBox(host);
        combo->SetParent(host);
        // The texts have the form name=value, so that Names has a name to return.
        if (filled)
            for (const char16_t* s : {u"a=1", u"b=2", u"c=3"}) combo->Items().Add(s);
    }
    ~WideSubject() override { host->Free(); }
    int Count() override { return combo->Items().Count(); }
    std::string State() override
    {
        std::string s;
        // Each item is written as text, '#' and the address of its object, so PutObject shows even
        // though no text changes.
        for (int i = 0; i < combo->Items().Count(); ++i)
            s += platform::WideToAnsi(combo->Items().Get(i)) + "#" +
                 std::to_string(reinterpret_cast<std::uintptr_t>(combo->Items().GetObject(i))) + ",";
        return s;
    }
    platform::TForm* host;
    grid::TCustomUNIComboBox* combo;
};

// ---------------------------------------------------------------- the walk

int dummy = 0;
// A default position for the Put walk, which needs some value to store.
TSeriesMarkPosition APosition;

// Maps each function's name, spelled as in the table's second column, to its walk. Built on the
// first call and shared after that. It holds only factories and calls, so no chart, form or list
// exists until the walk asks for one.
const Walkers& AllWalkers()
{
    static const Walkers w = [] {
    // A name entered twice in this list would keep its first walk and drop the second without a
    // word.
    Walkers w = {
        {"TAxisItems::Get", W<AxesSubject>([](AxesSubject& a, int i) { a.host.chart.LeftAxis().Items().Get(i); })},
        {"TChartAxes::Get", W<AxesSubject>([](AxesSubject& a, int i) { a.host.chart.AxisList().Get(i); })},
        {"TChartAxes::operator[]", W<AxesSubject>([](AxesSubject& a, int i) { a.host.chart.AxisList()[i]; })},
        {"TChartCustomAxes::Delete", W<AxesSubject>([](AxesSubject& a, int i) { a.host.chart.CustomAxes().Delete(i); })},
        {"TChartCustomAxes::Get", W<AxesSubject>([](AxesSubject& a, int i) { a.host.chart.CustomAxes().Get(i); })},
        {"TChartCustomAxes::TakeOut", W<AxesSubject>([](AxesSubject& a, int i) {
             // On success the axis goes straight back to the place it came from. If TakeOut
             // refuses, GiveBack is not reached and there is nothing to restore.
             auto axis = a.host.chart.CustomAxes().TakeOut(i);
             a.host.chart.CustomAxes().GiveBack(i, std::move(axis));
         }, [](AxesSubject& a, int i) {
             // A refused GiveBack leaves the axis with the caller, who puts it back.
             if (a.host.chart.CustomAxes().Count() == 0) return;
             // Takes a valid axis first, so that only the index given to GiveBack is on trial. The
             // empty form has no axis to take and returned above.
             auto axis = a.host.chart.CustomAxes().TakeOut(0);
             try {
                 a.host.chart.CustomAxes().GiveBack(i, std::move(axis));
             } catch (const base::Exception&) {
                 // std::move only offers the axis; a refusal has to come before the pointer is
                 // emptied, or the axis would be lost.
                 EXPECT_TRUE(axis) << "GiveBack(" << i << ") refused and took the axis";
                 // Put back at 0, where it was taken, so that the picture after the refusal can
                 // equal the one before.
                 if (axis) a.host.chart.CustomAxes().GiveBack(0, std::move(axis));
                 // Passed on so that the walk still counts the call as refused.
                 throw;
             }
         })},
        {"TChartCustomAxes::Put",
         W<AxesSubject>([](AxesSubject& a, int i) { a.host.chart.CustomAxes().Put(i, a.host.chart.LeftAxis()); })},
        {"TMarksItems::Delete", W<SeriesSubject>([](SeriesSubject& s, int i) { s.series->Marks().Items.Delete(i); })},
        {"TMarksItems::Get", W<SeriesSubject>([](SeriesSubject& s, int i) { s.series->Marks().Items.Get(i); })},
        {"TMarksItems::Has", W<SeriesSubject>([](SeriesSubject& s, int i) { s.series->Marks().Items.Has(i); })},
        {"TSeriesMarksPositions::Automatic",
         W<SeriesSubject>([](SeriesSubject& s, int i) { s.series->Marks().Positions.Automatic(i); })},
        {"TSeriesMarksPositions::Delete", W<SeriesSubject>([](SeriesSubject& s, int i) { s.series->Marks().Positions.Delete(i); },
                   [](SeriesSubject& s, int i) { s.series->Marks().Positions.Delete(i, INT_MAX); })},
        {"TSeriesMarksPositions::Ensure",
         W<SeriesSubject>([](SeriesSubject& s, int i) { s.series->Marks().Positions.Ensure(i); })},
        {"TSeriesMarksPositions::Get", W<SeriesSubject>([](SeriesSubject& s, int i) { s.series->Marks().Positions.Get(i); })},
        {"TSeriesMarksPositions::Put",
         W<SeriesSubject>([](SeriesSubject& s, int i) { s.series->Marks().Positions.Put(i, APosition); })},
        {"TChartEventListeners::Get", W<ChartListsSubject>([](ChartListsSubject& c, int i) { c.host.chart.Listeners.Get(i); })},
        {"TSliceValueList::Delete", W<PieSubject>([](PieSubject& p, int i) { p.pie.SliceExplode.Delete(i); })},
        {"TSliceValueList::Exchange", W<PieSubject>([](PieSubject& p, int i) { p.pie.SliceExplode.Exchange(i, 0, p.pie.Count()); },
                   [](PieSubject& p, int i) { p.pie.SliceExplode.Exchange(0, 0, i); })},
        {"TSliceValueList::Get", W<PieSubject>([](PieSubject& p, int i) { p.pie.SliceExplode.Get(i); })},
        {"TSliceValueList::Put", W<PieSubject>([](PieSubject& p, int i) { p.pie.SliceExplode.Put(i, 7); })},
        {"TChartSeriesTypes::Get", W<RegistrySubject>([](RegistrySubject& r, int i) { r.types.Get(i); })},
        {"TChartSeriesTypes::Remove", W<RegistrySubject>([](RegistrySubject& r, int i) { r.types.Remove(i); })},
        {"TChartToolTypes::Get", W<RegistrySubject>([](RegistrySubject& r, int i) { r.tools.Get(i); })},
        {"TChartSeries::AddSampleValues", W<SeriesSubject>([](SeriesSubject& s, int i) {
             // Leaves out INT_MAX, which would ask for over two thousand million points. The other
             // probes, from INT_MIN up to the object's count, lie below the limit and do run.
             if (i <= 1000) s.series->AddSampleValues(i);
         })},
        {"TChartSeries::CalcXPos", W<SeriesSubject>([](SeriesSubject& s, int i) { s.series->CalcXPos(i); })},
        {"TChartSeries::CalcYPos", W<SeriesSubject>([](SeriesSubject& s, int i) { s.series->CalcYPos(i); })},
        {"TChartSeries::CompareLabelIndex", W<SeriesSubject>([](SeriesSubject& s, int i) { s.series->CompareLabelIndex(i, 0); },
                   [](SeriesSubject& s, int i) { s.series->CompareLabelIndex(0, i); })},
        {"TChartSeries::Delete", W<SeriesSubject>([](SeriesSubject& s, int i) {
             s.series->Delete(i);
         }, [](SeriesSubject& s, int i) {
             // The count is as large as an int allows. From i = 2 the end would be 2 + INT_MAX,
             // which does not fit an int, so this probes how the count is cut to the list as well
             // as the start.
             s.series->Delete(i, INT_MAX);

         })},
        {"TChartSeries::DrawLegend",
         W<SeriesSubject>([](SeriesSubject& s, int i) { s.series->DrawLegend(i, {0, 0, 20, 10}); })},
        {"TChartSeries::DrawLegendShape",
         W<SeriesSubject>([](SeriesSubject& s, int i) { s.series->DrawLegendShape(i, {0, 0, 20, 10}); })},
        {"TChartSeries::DrawMark", W<SeriesSubject>([](SeriesSubject& s, int i) {
             // A new position for each call, so nothing carries over from one probe to the next.
             TSeriesMarkPosition p;
             s.series->DrawMark(i, "m", p);
         })},
        {"TChartSeries::FillSampleValues", W<SeriesSubject>([](SeriesSubject& s, int i) {
             // The same limit as for AddSampleValues: only the INT_MAX probe is passed over.
             if (i <= 1000) s.series->FillSampleValues(i);
         })},
        {"TChartSeries::GetMarkText", W<SeriesSubject>([](SeriesSubject& s, int i) { s.series->GetMarkText(i); })},
        {"TChartSeries::GetMarkValue", W<SeriesSubject>([](SeriesSubject& s, int i) { s.series->GetMarkValue(i); })},
        {"TChartSeries::GetOriginValue", W<SeriesSubject>([](SeriesSubject& s, int i) { s.series->GetOriginValue(i); })},
        {"TChartSeries::GetValueColor", W<SeriesSubject>([](SeriesSubject& s, int i) { s.series->GetValueColor(i); })},
        {"TChartSeries::GetXLabel", W<SeriesSubject>([](SeriesSubject& s, int i) { s.series->GetXLabel(i); })},
        {"TChartSeries::GetxValue", W<SeriesSubject>([](SeriesSubject& s, int i) { s.series->GetxValue(i); })},
        {"TChartSeries::GetyValue", W<SeriesSubject>([](SeriesSubject& s, int i) { s.series->GetyValue(i); })},
        {"TChartSeries::InternalColor", W<SeriesSubject>([](SeriesSubject& s, int i) { s.series->InternalColor(i); })},
        {"TChartSeries::IsNull", W<SeriesSubject>([](SeriesSubject& s, int i) { s.series->IsNull(i); })},
        {"TChartSeries::LegendItemColor", W<SeriesSubject>([](SeriesSubject& s, int i) { s.series->LegendItemColor(i); })},
        {"TChartSeries::LegendString",
         W<SeriesSubject>([](SeriesSubject& s, int i) { s.series->LegendString(i, ltsPlain); })},
        {"TChartSeries::MarkPercent", W<SeriesSubject>([](SeriesSubject& s, int i) { s.series->MarkPercent(i, true); })},
        {"TChartSeries::SetMarkText", W<SeriesSubject>([](SeriesSubject& s, int i) { s.series->SetMarkText(i, "t"); })},
        {"TChartSeries::SetNull", W<SeriesSubject>([](SeriesSubject& s, int i) { s.series->SetNull(i, true); })},
        {"TChartSeries::SetValueColor",
         W<SeriesSubject>([](SeriesSubject& s, int i) { s.series->SetValueColor(i, platform::clBlue); })},
        {"TChartSeries::SetXLabel", W<SeriesSubject>([](SeriesSubject& s, int i) { s.series->SetXLabel(i, "x"); })},
        {"TChartSeries::SetXValue", W<SeriesSubject>([](SeriesSubject& s, int i) { s.series->SetXValue(i, 5); })},
        {"TChartSeries::SetYValue", W<SeriesSubject>([](SeriesSubject& s, int i) { s.series->SetYValue(i, 5); })},
        {"TChartSeries::SwapValueIndex", W<SeriesSubject>([](SeriesSubject& s, int i) { s.series->SwapValueIndex(i, 0); },
                   [](SeriesSubject& s, int i) { s.series->SwapValueIndex(0, i); })},
        {"TDataSourcesList::Delete", W<SeriesSubject>([](SeriesSubject& s, int i) { s.series->DataSources().Delete(i); })},
        {"TDataSourcesList::Get", W<SeriesSubject>([](SeriesSubject& s, int i) { s.series->DataSources().Get(i); })},
        {"TCustomSeriesList::FillSampleValues", W<ChartListsSubject>([](ChartListsSubject& c, int i) {
             // Fills every series in the list, so a huge count would cost even more here; INT_MAX
             // is passed over again.
             if (i <= 1000) c.list.FillSampleValues(i);
         })},
        {"TCustomSeriesList::Get", W<ChartListsSubject>([](ChartListsSubject& c, int i) { c.list.Get(i); })},
        {"TCustomSeriesList::Put",
         W<ChartListsSubject>([](ChartListsSubject& c, int i) { c.list.Put(i, c.list.Count() ? c.list.Get(0) : nullptr); })},
        {"TSeriesGroups::Items", W<ChartListsSubject>([](ChartListsSubject& c, int i) { c.host.chart.SeriesGroups().Items(i); })},
        {"TChartTools::Get", W<ChartListsSubject>([](ChartListsSubject& c, int i) { c.host.chart.ToolList().Get(i); })},
        {"TChartValueList::CompareValueIndex", W<ValueListSubject>([](ValueListSubject& v, int i) { v.list.CompareValueIndex(i, 0); },
                   [](ValueListSubject& v, int i) { v.list.CompareValueIndex(0, i); })},
        {"TChartValueList::Delete", W<ValueListSubject>([](ValueListSubject& v, int i) {
             v.list.Delete(i);
         }, [](ValueListSubject& v, int i) {
             // As for the series: a valid start with a count that reaches far past the end.
             v.list.Delete(i, INT_MAX);

         })},
        {"TChartValueList::Exchange", W<ValueListSubject>([](ValueListSubject& v, int i) { v.list.Exchange(i, 0); },
                   [](ValueListSubject& v, int i) { v.list.Exchange(0, i); })},
        {"TChartValueList::InsertChartValue", W<ValueListSubject>([](ValueListSubject& v, int i) { v.list.InsertChartValue(i, 9); })},
        {"TChartValueList::Put", W<ValueListSubject>([](ValueListSubject& v, int i) { v.list.Put(i, 9); })},
        {"TChartValueList::RecalcStats", W<ValueListSubject>([](ValueListSubject& v, int i) { v.list.RecalcStats(i); })},
        {"TChartValueList::SetValue", W<ValueListSubject>([](ValueListSubject& v, int i) { v.list.SetValue(i, 9); })},
        {"TChartValueList::ToString", W<ValueListSubject>([](ValueListSubject& v, int i) { v.list.ToString(i); })},
        {"TChartValueList::Value", W<ValueListSubject>([](ValueListSubject& v, int i) { v.list.Value(i); })},
        {"TChartValueList::operator[]", W<ValueListSubject>([](ValueListSubject& v, int i) { v.list[i]; })},
        {"TChartValueLists::Get", W<SeriesSubject>([](SeriesSubject& s, int i) { s.series->ValueLists().Get(i); })},
        {"TChartValueLists::Put", W<SeriesSubject>([](SeriesSubject& s, int i) {
             // Stores the series' own first list at the probed place. The boundary comes from the
             // number of points, 0 or 3, not from the number of value lists.
             s.series->ValueLists().Put(i, s.series->ValueLists().Get(0));
         })},
        {"TChartValueLists::operator[]", W<SeriesSubject>([](SeriesSubject& s, int i) { s.series->ValueLists()[i]; })},
        {"TLabelsList::DeleteLabel", W<SeriesSubject>([](SeriesSubject& s, int i) { s.series->Labels().DeleteLabel(i); })},
        {"TLabelsList::DeleteLabels",
         W<SeriesSubject>([](SeriesSubject& s, int i) { s.series->Labels().DeleteLabels(i, INT_MAX); })},
        {"TLabelsList::Exchange", W<SeriesSubject>([](SeriesSubject& s, int i) { s.series->Labels().Exchange(i, 0); },
                   [](SeriesSubject& s, int i) { s.series->Labels().Exchange(0, i); })},
        {"TLabelsList::GetLabel", W<SeriesSubject>([](SeriesSubject& s, int i) { s.series->Labels().GetLabel(i); })},
        {"TLabelsList::HasLabel", W<SeriesSubject>([](SeriesSubject& s, int i) { s.series->Labels().HasLabel(i); })},
        {"TLabelsList::InsertLabel", W<SeriesSubject>([](SeriesSubject& s, int i) { s.series->Labels().InsertLabel(i, "n"); })},
        {"TLabelsList::SetLabel", W<SeriesSubject>([](SeriesSubject& s, int i) { s.series->Labels().SetLabel(i, "n"); })},
        {"TRangeList::AddMultiple", W<RangeSubject>([](RangeSubject& r, int i) { r.list.AddMultiple(INT_MAX - 2, i); },
                   [](RangeSubject& r, int i) { r.list.AddMultiple(i, 3); })},
        {"TRangeList::Delete", W<RangeSubject>([](RangeSubject& r, int i) { r.list.Delete(i); })},
        {"TRangeList::Integer", W<RangeSubject>([](RangeSubject& r, int i) { r.list.Integer(i); })},
        {"TRangeList::SetInteger", W<RangeSubject>([](RangeSubject& r, int i) { r.list.SetInteger(i, 9); })},
        {"TItemMarks::CanHold", W<MarksSubject>([](MarksSubject& m, int i) { m.marks.CanHold(i); })},
        {"TItemMarks::Get", W<MarksSubject>([](MarksSubject& m, int i) { m.marks.Get(i); })},
        {"TItemMarks::Set", W<MarksSubject>([](MarksSubject& m, int i) {
             // What Set accepts is decided by CanHold, not by Count. Where the place cannot be
             // held, Set has to say so by returning false instead of throwing.
             if (!m.marks.CanHold(i)) {
                 EXPECT_FALSE(m.marks.Set(i, true)) << i;
             } else {
                 // Writes back the value already there, since a place at or past Count may still
                 // be one that can be held and the walk expects no change outside the row's range.
                 m.marks.Set(i, m.marks.Get(i));
             }
         })},
        {"TExSelectorItems::Delete", W<SelectorSubject>([](SelectorSubject& s, int i) { s.items.Delete(i); })},
        {"TExSelectorItems::Insert", W<SelectorSubject>([](SelectorSubject& s, int i) { s.items.Insert(i); })},
        {"TExSelectorItems::Items", W<SelectorSubject>([](SelectorSubject& s, int i) { s.items.Items(i); })},
        {"TExSelectorItems::SetItems", W<SelectorSubject>([](SelectorSubject& s, int i) {
             // A caption that none of the filled items has, so an item replaced by mistake can be
             // told from "c0" to "c2".
             flat::TExSelectorItem item;
             item.Caption = "set";
             s.items.SetItems(i, item);
         })},
        {"TExGridUndoRedo::Items", W<GridListsSubject>([](GridListsSubject& g, int i) { g.undo.Items(i); })},
        {"TControlList::GetControl", W<GridListsSubject>([](GridListsSubject& g, int i) { g.controls.GetControl(i); })},
        {"TControlList::RemoveControl", W<GridListsSubject>([](GridListsSubject& g, int i) { g.controls.RemoveControl(i); })},
        {"TIntList::Delete", W<GridListsSubject>([](GridListsSubject& g, int i) { g.ints.Delete(i); })},
        {"TIntList::Insert", W<GridListsSubject>([](GridListsSubject& g, int i) { g.ints.Insert(i, 5); })},
        {"TIntList::Items", W<GridListsSubject>([](GridListsSubject& g, int i) { g.ints.Items(i); })},
        {"TIntList::SetItems", W<GridListsSubject>([](GridListsSubject& g, int i) { g.ints.SetItems(i, 5); })},
        {"TAnsiStringsForWideStrings::Delete",
         W<WideSubject>([](WideSubject& w, int i) { w.combo->Items().AnsiStrings().Delete(i); })},
        {"TAnsiStringsForWideStrings::Get", W<WideSubject>([](WideSubject& w, int i) { w.combo->Items().AnsiStrings().Get(i); })},
        {"TAnsiStringsForWideStrings::GetObject",
         W<WideSubject>([](WideSubject& w, int i) { w.combo->Items().AnsiStrings().GetObject(i); })},
        {"TAnsiStringsForWideStrings::Insert",
         W<WideSubject>([](WideSubject& w, int i) { w.combo->Items().AnsiStrings().Insert(i, "n"); })},
        {"TAnsiStringsForWideStrings::Put", W<WideSubject>([](WideSubject& w, int i) { w.combo->Items().AnsiStrings().Put(i, "p"); })},
        {"TAnsiStringsForWideStrings::PutObject",
         W<WideSubject>([](WideSubject& w, int i) { w.combo->Items().AnsiStrings().PutObject(i, &dummy); })},
        {"TComboBoxStrings::Delete", W<WideSubject>([](WideSubject& w, int i) { w.combo->Items().Delete(i); })},
        {"TComboBoxStrings::Get", W<WideSubject>([](WideSubject& w, int i) { w.combo->Items().Get(i); })},
        {"TComboBoxStrings::GetObject", W<WideSubject>([](WideSubject& w, int i) { w.combo->Items().GetObject(i); })},
        {"TComboBoxStrings::Insert", W<WideSubject>([](WideSubject& w, int i) { w.combo->Items().Insert(i, u"n"); })},
        {"TComboBoxStrings::PutObject", W<WideSubject>([](WideSubject& w, int i) { w.combo->Items().PutObject(i, &dummy); })},
        {"TWideStrings::Delete", W<WideSubject>([](WideSubject& w, int i) { w.combo->Items().Delete(i); })},
        {"TWideStrings::Exchange", W<WideSubject>([](WideSubject& w, int i) { w.combo->Items().Exchange(i, 0); },
                   [](WideSubject& w, int i) { w.combo->Items().Exchange(0, i); })},
        {"TWideStrings::Get", W<WideSubject>([](WideSubject& w, int i) { w.combo->Items().Get(i); })},
        {"TWideStrings::Insert", W<WideSubject>([](WideSubject& w, int i) { w.combo->Items().Insert(i, u"n"); })},
        {"TWideStrings::InsertObject",
         W<WideSubject>([](WideSubject& w, int i) { w.combo->Items().InsertObject(i, u"n", &dummy); })},
        {"TWideStrings::Move", W<WideSubject>([](WideSubject& w, int i) { w.combo->Items().Move(i, 0); },
                   [](WideSubject& w, int i) { w.combo->Items().Move(0, i); })},
        {"TWideStrings::Names", W<WideSubject>([](WideSubject& w, int i) { w.combo->Items().Names(i); })},
        {"TWideStrings::Objects", W<WideSubject>([](WideSubject& w, int i) { w.combo->Items().Objects(i); })},
        {"TWideStrings::Put", W<WideSubject>([](WideSubject& w, int i) { w.combo->Items().Put(i, u"p"); })},
        {"TWideStrings::Strings", W<WideSubject>([](WideSubject& w, int i) { w.combo->Items().Strings(i); })},
    };
    // These add their entries while the map can still be changed; once the lambda returns, the map
    // is const. A function they leave out is reported by the walk as having none.
    AddGridWalkers(w);
    AddControlWalkers(w);
    AddPartWalkers(w);
    return w;
    }();
    return w;
}

}  // namespace

TEST(IndexWalk, TheTableHoldsEveryIndexedFunctionOfTheHeaders)
{
    std::set<std::string> listed;
    // Header and name joined by a tab, which must stay the same form as FromHeaders builds, or
    // every lookup below fails.
    for (const Row& r : Table()) listed.insert(r.header + "\t" + r.name);
    // Stops here if the table could not be read, instead of reporting each function as missing.
    ASSERT_GT(listed.size(), 100u);
    for (const Row& r : Table())
        if (r.kind == "open") {
            EXPECT_FALSE(r.reason.empty()) << "an open row without a reason: " << r.name;
        }
    // Checks one direction only: a function the table lacks is reported, but a row whose function
    // has left the headers is not.
    for (const std::string& f : FromHeaders()) EXPECT_TRUE(listed.count(f)) << "not in data/indexed.tsv: " << f;
}

// A call that does not return within 20 s is a hang: named, and the run ends.
struct HangWatch {
    // Starts a second thread that looks about once a second at the call now running. Enter and
    // Leave mark the start and the end of a call; an empty name means that none is running.
    HangWatch()
        : thread([this] {
              std::unique_lock<std::mutex> lock(mutex);
              while (!done) {
                  // The wait gives up the mutex, so Enter and Leave can get in. Waking early does
                  // no harm, since both conditions are tested again. A hang is reported between 20
                  // and about 21 seconds after Enter.
                  wake.wait_for(lock, std::chrono::seconds(1));
                  if (!current.empty() && std::chrono::steady_clock::now() - since > std::chrono::seconds(20)) {
                      std::fprintf(stderr, "%s hangs\n", current.c_str());
                      // A stuck call cannot be stopped from another thread. _Exit ends the process
                      // at once, without running destructors or exit handlers while that call is
                      // still going on.
                      std::_Exit(1);
                  }
              }
          })
    {
    }
    // Sets the flag under the lock and wakes the thread, so that it ends at once and not after the
    // rest of its second. The join is required: destroying a thread that can still be joined ends
    // the program.
    ~HangWatch()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        wake.notify_one();
        thread.join();
    }
    void Enter(const std::string& at)
    {
        // Name and time are set under one lock, so the watcher cannot pair a new call with the
        // start of the one before.
        std::lock_guard<std::mutex> lock(mutex);
        current = at;
        since = std::chrono::steady_clock::now();
    }
    // Has to be called on each way out of a call that the walk goes on from, or the time keeps
    // running against a call that is over.
    void Leave()
    {
        std::lock_guard<std::mutex> lock(mutex);
        current.clear();
    }
    std::mutex mutex;
    std::condition_variable wake;
    std::string current;
    std::chrono::steady_clock::time_point since;
    bool done = false;
    // Declared last, so that the mutex, the condition and the flags exist before the thread starts
    // to use them.
    std::thread thread;
};

// Makes a new object for each call, takes its picture, runs the call and compares the picture
// afterwards. What is allowed depends on the kind of the int and on whether the probe lies in its
// range.
TEST(IndexWalk, EveryIndexIsTheElementOrARefusalThatChangesNothing)
{
    HangWatch watch;
    platform::EnsurePlatform();
    // Collected and reported at the end, so one fault does not keep the remaining functions from
    // being walked.
    std::vector<std::string> faults;
    int walked = 0, open = 0;
    // INDEX_WALK_TRACE=1 names each call before it is made; INDEX_WALK_ONLY=name walks one.
    const bool trace = std::getenv("INDEX_WALK_TRACE") != nullptr;
    const char* only = std::getenv("INDEX_WALK_ONLY");
    for (const Row& r : Table()) {
        // INDEX_WALK_ONLY is compared with the whole name, such as TIntList::Delete, and it
        // filters the open rows too.
        if (r.kind == "value" || (only && r.name != only)) continue;
        if (r.kind == "open") {
            ++open;
            continue;
        }
        const auto w = AllWalkers().find(r.name);
        if (w == AllWalkers().end()) {
            // A function listed for walking has to have a walk; the others are still done.
            ADD_FAILURE() << "no walk for " << r.name;
            continue;
        }
        ++walked;
        for (const bool filled : {false, true}) {
            // Taken from an object that is then thrown away, so a subject has to come out with the
            // same count each time it is made in the same form.
            const int n = w->second.make(filled)->Count();
            // With three elements the probes are -1, 0, 2, 3, INT_MAX and INT_MIN. With none, n -
            // 1 and n repeat -1 and 0. The list needs a single type, and each value still fits the
            // int it is turned into.
            for (const long long probe : {-1LL, 0LL, n - 1LL, 0LL + n, 0LL + INT_MAX, 0LL + INT_MIN}) {
                const int i = int(probe);
                for (const Call& call : w->second.calls) {
                    // One function may have an index and a count among its parameters; a call made
                    // with AsCount or AsInsert carries its own kind in place of the row's.
                    const std::string& kind = call.kind.empty() ? r.kind : call.kind;
                    const std::string at = r.name + "(" + std::to_string(i) + (filled ? ", filled" : ", empty") + ")";
                    // Written before the call, so that after a crash the last line names the one
                    // that caused it.
                    if (trace) std::fprintf(stderr, "%s\n", at.c_str());
                    auto subject = w->second.make(filled);
                    const std::string before = subject->State();
                    // With n = 3 an insertion point may be 0 to 3 and an index 0 to 2; on an empty
                    // object only insertion at 0 is in range. A count has no range here and is
                    // judged apart below.
                    const bool inRange = kind == "insert" ? i >= 0 && i <= n : kind == "index" ? i >= 0 && i < n : false;
                    const auto start = std::chrono::steady_clock::now();
                    bool refused = false;
                    watch.Enter(at);
                    try {
                        call.run(*subject, i);
                    } catch (const base::Exception&) {
                        // A refusal is not a fault in itself, even inside the range; what matters
                        // is whether the object stayed as it was.
                        refused = true;
                    } catch (const std::exception& e) {
                        faults.push_back(at + " threw another kind of error: " + e.what());
                        // Needed here because the continue passes over the Leave below. The
                        // pictures are not compared for such a call, as it is already a fault.
                        watch.Leave();
                        continue;
                    }
                    watch.Leave();
                    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                    // A call over 2 seconds is noted and the walk goes on; only one over 20
                    // seconds ends the run, through the watch.
                    if (seconds > 2) faults.push_back(at + " took " + std::to_string(seconds) + " s");
                    const std::string after = subject->State();
                    // A call outside the range may refuse or return quietly, as long as the
                    // picture is the same. Inside the range a change is expected unless the call
                    // refused.
                    if ((refused || !inRange) && kind != "count" && after != before)
                        faults.push_back(at + " changed the object " + (refused ? "and refused" : "outside its range") +
                                         ": " + before + " -> " + after);
                    // A count that was accepted may change the object at any value, so only a
                    // refused one is held to the old picture.
                    if (refused && kind == "count" && after != before)
                        faults.push_back(at + " refused a count and changed the object");
                }
            }
        }
    }
    // Guards against a table that was not read or lost most of its rows. With INDEX_WALK_ONLY set
    // at most a few rows are walked, so the limit does not apply.
    if (!only) {
        EXPECT_GT(walked, 100);
    }
    // Functions listed as open take an index and say why they are not walked.
    std::printf("[ walked %d functions; %d open ]\n", walked, open);
    for (const std::string& f : faults) ADD_FAILURE() << f;
}
