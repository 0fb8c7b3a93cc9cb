#pragma once
// The published settings of a test chart reached by path ("LeftAxis.Title.Font", "#0.Marks"
// for the first series' marks), read and set as plain values, and the chart drawn.
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <stdexcept>
#include <sstream>
#include <string>
#include <vector>

#include "ChartOnHost.h"
#include "base/StringList.h"
#include "platform/Streaming.h"
#include "platform/TestRig.h"
#include "widgets/chart/Chart.h"
#include "widgets/chart/ChartAxis.h"
#include "widgets/chart/ChartBarSeries.h"
#include "widgets/chart/ChartFastLine.h"
#include "widgets/chart/ChartFont.h"
#include "widgets/chart/ChartLineSeries.h"
#include "widgets/chart/ChartMarks.h"
#include "widgets/chart/ChartPieSeries.h"
#include "widgets/chart/ChartPointSeries.h"
#include "widgets/chart/ChartTitles.h"

namespace charttest {

using namespace chart;
using namespace platform;

// A chart with a line, a point, an area, a bar and a fast line series, or with a pie alone.
inline void BuildChart(TChart& c, bool pie)
{
    c.SetName("Chart1");
    if (pie) {
        auto* p = NewSeries<TPieSeries>(c, "Pie");
        for (int i = 0; i < 5; ++i) p->Add(2 + i, "", clUseSeriesColor);
    } else {
        auto* line = NewSeries<TLineSeries>(c, "Line");
        auto* point = NewSeries<TPointSeries>(c, "Point");
        auto* area = NewSeries<TAreaSeries>(c, "Area");
        auto* bars = NewSeries<TBarSeries>(c, "Bars");
        auto* fast = NewSeries<TFastLineSeries>(c, "Fast");
        for (int i = 0; i < 6; ++i) {
            line->AddXY(i, 2 + (i * 7) % 5);
            point->AddXY(i, 1 + (i * 5) % 6);
            area->AddXY(i, 1 + i % 3);
            bars->AddXY(i, 1 + (i * 3) % 4);
            fast->AddXY(i, 3 + (i * 5) % 4);
        }
    }
    for (TChartSeries* s : c.SeriesList()) s->OwnData = true;
}

// A chart with a horizontal line and horizontal bars, and a horizontal area when asked.
inline void BuildHorizontalChart(TChart& c, bool area = false)
{
    c.SetName("Chart1");
    auto* line = NewSeries<THorizLineSeries>(c, "HLine");
    auto* bars = NewSeries<THorizBarSeries>(c, "HBars");
    auto* areas = area ? NewSeries<THorizAreaSeries>(c, "HArea") : nullptr;
    for (int i = 0; i < 6; ++i) {
        line->AddXY(2 + (i * 7) % 5, i);
        bars->AddXY(1 + (i * 3) % 4, i);
        if (areas) areas->AddXY(1 + i % 3, i);
    }
    for (TChartSeries* s : c.SeriesList()) s->OwnData = true;
}

// A chart as a form makes it: on its window, nothing set.
struct FreshChart {
    FreshChart()
    {
        EnsurePlatform();
        host = std::make_unique<TCustomControl>(nullptr);
        host->SetBounds(0, 0, 420, 330);
        chart = new TChart(host.get());
        chart->SetParent(host.get());
        chart->SetBounds(0, 0, 400, 300);
    }
    std::unique_ptr<TCustomControl> host;
    TChart* chart = nullptr;  // owned by host
};

// The chart written and read into a new one, as a form makes it.
inline std::unique_ptr<FreshChart> WrittenAndRead(TChart& a)
{
    TMemoryStream m;
    m.WriteComponent(&a);
    auto to = std::make_unique<FreshChart>();
    m.SetPosition(0);
    m.ReadComponent(to->chart);
    return to;
}

// For a test whose first process writes: chart i (buffered, on a host) made by make, looked at
// by look before writing (false) and after (true), written to dir/<i>.stream.
inline void WriteEachChart(const std::string& dir, std::size_t n, const std::function<void(std::size_t, TChart&)>& make,
                           const std::function<void(std::size_t, TChart&, bool written)>& look)
{
    for (std::size_t i = 0; i < n; ++i) {
        ChartOnHost from;
        TChart& a = *from.chart;
        a.SetBufferedDisplay(true);
        make(i, a);
        look(i, a, false);
        TMemoryStream m;
        m.WriteComponent(&a);
        look(i, a, true);
        m.SaveToFile(dir + "/" + std::to_string(i) + ".stream");
    }
}

// For a test whose second process reads: each stream dir/<i>.stream (i < n) read into a new
// chart and looked at, what the look says being line i of dir/read ("refused: ..." where the
// stream does not read).
inline void ReadEachStream(const std::string& dir, std::size_t n,
                           const std::function<std::string(std::size_t, TChart&)>& look)
{
    std::ofstream out(dir + "/read");
    for (std::size_t i = 0; i < n; ++i) {
        try {
            TMemoryStream m;
            m.LoadFromFile(dir + "/" + std::to_string(i) + ".stream");
            FreshChart to;
            m.ReadComponent(to.chart);
            out << i << '\t' << look(i, *to.chart) << '\n';
        } catch (const std::exception& x) {
            out << i << "\trefused: " << x.what() << '\n';
        }
    }
}

// The lines ReadEachStream wrote, by index ("nothing" for a stream not read).
inline std::vector<std::string> LinesRead(const std::string& dir, std::size_t n)
{
    std::ifstream in(dir + "/read");
    std::vector<std::string> read(n, "nothing");
    for (std::string line; std::getline(in, line);) {
        const std::size_t tab = line.find('\t');
        const std::size_t i = std::stoul(line.substr(0, tab));
        if (i < n) read[i] = line.substr(tab + 1);
    }
    return read;
}

// The chart drawn on a white 400 x 300 bitmap, read row by row.
inline std::vector<std::uint32_t> Drawn(TChart& c)
{
    TBitmap bmp(400, 300);
    bmp.Canvas()->Brush().SetColor(clWhite);
    bmp.Canvas()->FillRect({0, 0, 400, 300});
    c.Draw(bmp.Canvas(), {0, 0, 400, 300});
    std::vector<std::uint32_t> px;
    px.reserve(400 * 300);
    for (int y = 0; y < 300; ++y) {
        const std::uint32_t* row = bmp.ScanLine(y);
        px.insert(px.end(), row, row + 400);
    }
    return px;
}

// Pixels read row by row as bytes, to keep in a file and compare with another process's.
inline std::string Dump(const std::vector<std::uint32_t>& px)
{
    return std::string(reinterpret_cast<const char*>(px.data()), px.size() * sizeof(std::uint32_t));
}

inline std::string FileText(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// How many pixels two dumps of one size differ in (-1: not of one size).
inline int PixelsDiffering(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (std::size_t k = 0; k + 4 <= a.size(); k += 4) n += a.compare(k, 4, b, k, 4) != 0;
    return n;
}

inline bool IsSubObject(const TPropInfo& p) { return p.Kind == tkClass && !p.GetStrings && !p.GetLines; }

// A part as a read of one of its settings finds it: one made on first use is made.
inline TPersistent* SubObject(const TPropInfo& p)
{
    if (!p.GetObject) return nullptr;
    TPersistent* o = p.MakeObject ? p.MakeObject() : p.GetObject();
    if (!o || dynamic_cast<TComponent*>(o) || dynamic_cast<TCollection*>(o)) return nullptr;
    return o;
}

// A published object with its list; the entries' accessors stay valid while the object lives.
struct Listed {
    TPersistent* object = nullptr;
    TPropertyList list;
};

// The object a path ("Legend.Symbol", "#2.Marks", "#0.Marks.Items[0]") names in the chart;
// "" is the chart itself, "#i" its series i.
inline TPersistent* ObjectAt(TChart& c, const std::string& path)
{
    TPersistent* o = &c;
    std::stringstream in(path);
    std::string name;
    bool first = true;
    while (std::getline(in, name, '.')) {
        if (first && name.size() > 1 && name[0] == '#') {
            const std::size_t i = std::size_t(std::stoi(name.substr(1)));
            if (i >= c.SeriesList().size()) return nullptr;
            o = c.SeriesList()[i];
        } else if (name.rfind("Items[", 0) == 0 && dynamic_cast<TSeriesMarks*>(o)) {
            // A mark's own settings; an item the marks do not hold is not made here.
            TMarksItems& items = static_cast<TSeriesMarks*>(o)->Items;
            const int i = std::stoi(name.substr(6));
            if (i >= items.Count() || !items.Has(i)) return nullptr;
            o = items.Get(i);
        } else {
            TPropertyList L = PublishedOf(*o);
            const TPropInfo* p = L.Find(name);
            if (!p || !IsSubObject(*p)) return nullptr;
            o = SubObject(*p);
            if (!o) return nullptr;
        }
        first = false;
    }
    return o;
}

// Every setting below the object, as "path.Name", each object once.
inline void Collect(TPersistent& o, const std::string& prefix, std::set<TPersistent*>& seen, std::vector<std::string>& out)
{
    if (!seen.insert(&o).second) return;
    TPropertyList L = PublishedOf(o);
    for (const TPropInfo& p : L.Items()) {
        if (IsSubObject(p)) {
            if (TPersistent* sub = SubObject(p)) Collect(*sub, prefix + p.Name + ".", seen, out);
        } else {
            out.push_back(prefix + p.Name);
        }
    }
}

inline std::vector<std::string> SettingsOf(TChart& c)
{
    std::set<TPersistent*> seen;
    std::vector<std::string> out;
    Collect(c, "", seen, out);
    for (std::size_t i = 0; i < c.SeriesList().size(); ++i)
        Collect(*c.SeriesList()[i], "#" + std::to_string(i) + ".", seen, out);
    return out;
}

struct Value {
    std::int64_t ord = 0;
    double num = 0;
    std::string text;
    std::vector<std::string> lines;
    bool operator==(const Value& o) const
    {
        return ord == o.ord && num == o.num && text == o.text && lines == o.lines;
    }
};

inline std::string Show(const Value& v)
{
    std::string s = std::to_string(v.ord) + "/" + std::to_string(v.num) + "/" + v.text;
    for (const std::string& l : v.lines) s += "|" + l;
    return s;
}

// Whether a part is there, without making one made on first use: a part that may be removed
// answers by Exists, one made on first use by whether it is written.
inline bool PartIsThere(const TPropInfo& p) { return p.Exists ? p.Exists() : p.Stored ? p.Stored() : true; }

// A part's picture, or null where the part is no picture (a part not there is not made).
inline TPicture* PictureAt(const TPropInfo& p)
{
    return PartIsThere(p) && p.GetObject ? dynamic_cast<TPicture*>(p.GetObject()) : nullptr;
}

// A picture's graphic as text: its size and a checksum of its pixels.
inline std::string PictureText(const TPicture& pic)
{
    if (!pic.Graphic()) return "no graphic";
    std::uint64_t h = 1469598103934665603ull;
    if (auto* b = dynamic_cast<TBitmap*>(pic.Graphic()))
        for (int y = 0; y < b->Height(); ++y)
            for (int x = 0; x < b->Width(); ++x) {
                h ^= b->ScanLine(y)[x] & 0xFFFFFFu;
                h *= 1099511628211ull;
            }
    return std::to_string(pic.Width()) + "x" + std::to_string(pic.Height()) + " #" + std::to_string(h);
}

// The picture a walk gives a part: 7 x 5 pixels, each of its own colour.
inline void SetPattern(TPicture& pic)
{
    TBitmap bmp(7, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            bmp.Canvas()->Brush().SetColor(TColor(0x102030 * (x + 1) + 0x0F0B07 * y));
            bmp.Canvas()->FillRect({x, y, x + 1, y + 1});
        }
    pic.SetGraphic(&bmp);
}

inline Value Get(const TPropInfo& p)
{
    Value v;
    switch (p.Kind) {
    case tkFloat: v.num = p.GetFloat(); break;
    case tkString: v.text = p.GetStr(); break;
    case tkClass:
        if (IsSubObject(p)) {
            // A part: whether it is there, and a picture's graphic.
            v.ord = PartIsThere(p);
            if (TPicture* pic = PictureAt(p)) v.text = PictureText(*pic);
        } else if (p.GetLines) {
            v.lines = p.GetLines();
        } else if (base::TStrings* t = p.GetStrings()) {
            for (int i = 0; i < t->Count(); ++i) v.lines.push_back(t->Get(i));
        }
        break;
    default: v.ord = p.GetOrd(); break;
    }
    return v;
}

inline void Set(const TPropInfo& p, const Value& v)
{
    switch (p.Kind) {
    case tkFloat: p.SetFloat(v.num); break;
    case tkString: p.SetStr(v.text); break;
    case tkClass:
        if (!IsSubObject(p)) {
            p.SetLines(v.lines);
        } else if (!v.text.empty()) {
            auto* pic = p.GetObject ? dynamic_cast<TPicture*>(p.GetObject()) : nullptr;
            if (!pic) throw std::runtime_error("no picture");
            SetPattern(*pic);
        } else if (v.ord) {
            if (!p.GetObject) throw std::runtime_error("no part");
            if (p.MakeObject) p.MakeObject();
            else p.GetObject();
        } else {
            if (!p.SetNil) throw std::runtime_error("cannot be removed");
            p.SetNil();
        }
        break;
    default: p.SetOrd(v.ord); break;
    }
}

// Values other than the current one, the likeliest first.
inline std::vector<Value> OtherValues(const TPropInfo& p, const Value& now)
{
    std::vector<Value> out;
    auto ord = [&](std::int64_t x) {
        Value v;
        v.ord = x;
        out.push_back(v);
    };
    switch (p.Kind) {
    case tkEnumeration:
        for (std::size_t k = 1; k < p.Names.size(); ++k) ord((now.ord + std::int64_t(k)) % std::int64_t(p.Names.size()));
        break;
    case tkSet: ord(now.ord ^ 1); ord(now.ord ^ 2); break;
    case tkFloat:
        for (double d : {1.5, -1.5, 10.0}) {
            Value v;
            v.num = now.num + d;
            out.push_back(v);
        }
        break;
    case tkString: {
        Value v;
        if (!p.IsReference) {
            v.text = now.text + "0";
            out.push_back(v);
            break;
        }
        // A reference: another of the components it can name, or none.
        for (const std::string& n : p.Names)
            if (n != now.text) {
                v.text = n;
                out.push_back(v);
            }
        if (!now.text.empty()) out.push_back(Value{});
        break;
    }
    case tkClass: {
        Value v;
        v.lines = now.lines;
        v.lines.push_back("Extra line");
        out.push_back(v);
        break;
    }
    default:
        if (p.IsColor) {
            ord(now.ord == 0x123456 ? 0x654321 : 0x123456);
        } else {
            for (std::int64_t d : {1, -1, 5, 30}) ord(now.ord + d);
        }
        break;
    }
    return out;
}

struct Entry {
    Listed holder;
    const TPropInfo* info = nullptr;
};

// The setting at "path.Name" in the chart.
inline bool Find(TChart& c, const std::string& setting, Entry& e)
{
    const std::size_t dot = setting.rfind('.');
    const std::string path = dot == std::string::npos ? "" : setting.substr(0, dot);
    const std::string name = dot == std::string::npos ? setting : setting.substr(dot + 1);
    e.holder.object = ObjectAt(c, path);
    if (!e.holder.object) return false;
    e.holder.list = PublishedOf(*e.holder.object);
    e.info = e.holder.list.Find(name);
    return e.info != nullptr;
}

// Settings that take effect only with another one, and what that other one is.
inline void Prepare(TChart& c, const std::string& setting)
{
    auto ends = [&](const std::string& tail) {
        return setting.size() >= tail.size() && setting.compare(setting.size() - tail.size(), tail.size(), tail) == 0;
    };
    if (ends("Page")) c.SetMaxPointsPerPage(2);
    if (ends("Axis.Maximum") || ends("Axis.Minimum")) {
        const std::string axis = setting.substr(0, setting.rfind('.'));
        if (auto* a = dynamic_cast<TChartAxis*>(ObjectAt(c, axis))) {
            a->SetAutomatic(false);
            a->SetAutomaticMaximum(false);
            a->SetAutomaticMinimum(false);
        }
    }
    if (ends(".Left") || ends(".Top")) {
        const std::string shape = setting.substr(0, setting.rfind('.'));
        if (auto* s = dynamic_cast<TChartCustomShapePosition*>(ObjectAt(c, shape))) s->SetCustomPosition(true);
    }
    if (setting.rfind("BackImage", 0) == 0) {
        TBitmap bmp(4, 4);
        bmp.Canvas()->Brush().SetColor(clAqua);
        bmp.Canvas()->FillRect({0, 0, 4, 4});
        c.GetBackImage().SetGraphic(&bmp);
    }
}

}  // namespace charttest
