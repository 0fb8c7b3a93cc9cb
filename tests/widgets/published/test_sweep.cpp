// The sweep over every registered component class: every published setting set to every value
// of its kind, every reference pointed at a component of each class that is then freed, every
// class under every class as parent freed in each order, and Assign between every pair. After
// each step everything is painted, the component is written and read back into a new one, and
// no reference of any component may name one that was freed. Each case runs in a forked
// process, so that a crash, an abort or a hang is the failure of that case alone.
//
// The normal run takes a fixed sample of the cases. KORVELO_SWEEP=all runs every case (by
// hand; see tests/README.md), KORVELO_SWEEP=<text> the cases whose name holds the text, and
// KORVELO_SWEEP_TIMEOUT the seconds a case may take (10; more under valgrind).
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "PublishedWalk.h"
#include "platform/Streaming.h"
#include "platform/TestRig.h"
#include "platform/controls/Controls.h"
#include "platform/forms/Forms.h"
#include "support/ForkedCase.h"
#include "SweptClasses.h"
#include "widgets/chart/Chart.h"
#include "widgets/chart/ChartFunctions.h"
#include "widgets/chart/ChartLineSeries.h"
#include "widgets/chart/ChartSeries.h"
#include "widgets/chart/ChartTools.h"

using namespace platform;

namespace {

// ---------------------------------------------------------------- a world of components

// A form that owns and holds every component a case makes; a series goes into a chart of
// its own, made for it.
class World {
public:
    World()
    {
        EnsurePlatform();
        root_ = std::make_unique<TForm>(nullptr);
        root_->SetName("Root");
        root_->SetBounds(0, 0, 480, 360);
    }
    // Everything left is freed with the root: a fault found in freeing is the case's too.
    ~World() = default;

    TComponent* Make(const std::string& cls)
    {
        TComponent* c = nullptr;
        TComponentFactory make = sweep::Factory(cls);
        bool series = false, tool = false, function = false;
        {
            const sweep::Alone probe(cls);
            series = dynamic_cast<chart::TChartSeries*>(probe.get()) != nullptr;
            tool = dynamic_cast<chart::TChartCustomTool*>(probe.get()) != nullptr;
            function = dynamic_cast<chart::TChartFunction*>(probe.get()) != nullptr;
        }
        if (series || tool || function) {
            // A series, tool or function in a chart of its own, with a series of points.
            auto* ch = new chart::TChart(root_.get());
            ch->SetName("Chart" + std::to_string(++count_));
            ch->SetParent(root_.get());
            ch->SetBounds(0, 0, 300, 200);
            auto fill = [](chart::TChartSeries* s) {
                for (int i = 0; i < 5; ++i) s->AddXY(i, 1 + (i * 7) % 5, "L" + std::to_string(i));
            };
            if (series) {
                c = make(ch);
                auto* s = static_cast<chart::TChartSeries*>(c);
                ch->AddSeries(s);
                fill(s);
            } else {
                auto* points = new chart::TLineSeries(ch);
                points->SetName("Points" + std::to_string(++count_));
                ch->AddSeries(points);
                fill(points);
                c = make(root_.get());
                if (auto* t = dynamic_cast<chart::TChartCustomTool*>(c)) {
                    t->SetParentChart(ch);
                    if (auto* ts = dynamic_cast<chart::TChartCustomToolSeries*>(c)) ts->SetSeries(points);
                    if (auto* ta = dynamic_cast<chart::TChartCustomToolAxis*>(c)) ta->SetAxis(&ch->LeftAxis());
                } else {
                    auto* f = static_cast<chart::TChartFunction*>(c);
                    auto* fed = new chart::TLineSeries(ch);
                    fed->SetName("Fed" + std::to_string(++count_));
                    ch->AddSeries(fed);
                    fed->SetDataSource(points);
                    fed->SetFunction(f);
                }
            }
        } else if (sweep::NeedsAFormOfItsOwn(cls)) {
            auto* form = new TForm(root_.get());
            form->SetName("Form" + std::to_string(++count_));
            c = make(form);
        } else {
            c = make(root_.get());
            if (auto* ctl = dynamic_cast<TControl*>(c); ctl && !dynamic_cast<TCustomForm*>(c)) {
                ctl->SetParent(root_.get());
                ctl->SetBounds(4, 4, 200, 120);
            }
        }
        c->SetName("C" + std::to_string(++count_));
        Seen();
        return c;
    }

    // Frees c, remembering every component alive before, so that a reference to one of them
    // found afterwards is known to name a freed component.
    void Free(TComponent* c)
    {
        Seen();
        delete c;
    }

    TForm& Root() { return *root_; }

    // Every component alive in the world: the root and all it owns, down the owners.
    std::set<const TComponent*> Alive() const
    {
        std::set<const TComponent*> s;
        std::function<void(const TComponent*)> walk = [&](const TComponent* c) {
            if (!s.insert(c).second) return;
            for (int i = 0; i < c->ComponentCount(); ++i) walk(c->Components(i));
        };
        walk(root_.get());
        return s;
    }

    // Paints every form of the world, writes c and reads it back into a new one of its class,
    // and checks the references; what went wrong, or empty.
    std::string Check(TComponent* c)
    {
        std::string said;
        try {
            (void)PaintToBitmap(root_.get());
            for (const TComponent* k : Alive())
                if (auto* f = dynamic_cast<const TCustomForm*>(k); f && f != root_.get())
                    (void)PaintToBitmap(const_cast<TCustomForm*>(f));
        } catch (const std::exception& x) {
            said += "painting raised: " + std::string(x.what()) + "; ";
        }
        if (c) said += WriteAndRead(*c);
        said += Dangling();
        return said;
    }

    std::string Dangling()
    {
        Seen();  // nothing freed since is alive and seen both
        const std::set<const TComponent*> alive = Alive();
        std::string said;
        for (const TComponent* c : alive) {
            std::set<TPersistent*> walked;
            WalkReferences(const_cast<TComponent*>(c), c->ClassName() + "." + c->Name() + ".", walked,
                           [&](const std::string& path, const TComponent* to) {
                               if (to && !alive.count(to) && seen_.count(to)) said += path + " names a freed component; ";
                           });
        }
        return said;
    }

    // Every reference property of o, its sub-objects walked (each once).
    static void WalkReferences(TPersistent* o, const std::string& prefix, std::set<TPersistent*>& walked,
                               const std::function<void(const std::string&, const TComponent*)>& found)
    {
        if (!o || !walked.insert(o).second) return;
        const TPropertyList list = PublishedOf(*o);
        for (const TPropInfo& p : list.Items()) {
            if (p.GetComponent) {
                found(prefix + p.Name, p.GetComponent());
                continue;
            }
            if (!pubtest::IsSubObject(p) || !p.GetObject) continue;
            if (p.Exists && !p.Exists()) continue;
            TPersistent* sub = p.GetObject();
            if (!sub || dynamic_cast<TComponent*>(sub)) continue;
            if (auto* col = dynamic_cast<TCollection*>(sub)) {
                for (int i = 0; i < col->Count(); ++i)
                    WalkReferences(col->Items(i), prefix + p.Name + "[" + std::to_string(i) + "].", walked, found);
                continue;
            }
            WalkReferences(sub, prefix + p.Name + ".", walked, found);
        }
    }

private:
    void Seen()
    {
        for (const TComponent* c : Alive()) seen_.insert(c);
    }

    // A stream the program wrote that it cannot read back, or reading that breaks more than
    // the stream, is a fault; a stream refused for a reference it cannot name is not.
    std::string WriteAndRead(TComponent& c)
    {
        TMemoryStream m;
        try {
            m.WriteComponent(&c);
        } catch (const EWriteError&) {
            return "";
        } catch (const std::exception& x) {
            return "writing raised: " + std::string(x.what()) + "; ";
        }
        m.SetPosition(0);
        // Read into a new one of its class beside the world, then freed.
        TForm readRoot(nullptr);
        try {
            TComponent* back = sweep::Factory(c.ClassName())(&readRoot);
            m.ReadComponent(back);
        } catch (const EReadError&) {
        } catch (const std::exception& x) {
            return "reading back raised: " + std::string(x.what()) + "; ";
        }
        return "";
    }

    std::unique_ptr<TForm> root_;
    std::set<const TComponent*> seen_;
    int count_ = 0;
};

// ---------------------------------------------------------------- the values of each kind

const std::string& LongText()
{
    static const std::string s = [] {
        std::string t;
        for (int i = 0; i < 3000; ++i) t += "Wq" + std::to_string(i) + " ";
        return t;
    }();
    return s;
}

const char* const kUtf8 = "\xce\xa9 \xe2\x82\xac \xe4\xb8\xad\xe6\x96\x87 \xf0\x9f\x98\x80 \xc3\xa9";

// Each value a setting of this kind takes in turn.
std::pair<std::int64_t, std::int64_t> DeclaredRange(TOrdType t)
{
    switch (t) {
    case otSByte: return {INT8_MIN, INT8_MAX};
    case otUByte: return {0, UINT8_MAX};
    case otSWord: return {INT16_MIN, INT16_MAX};
    case otUWord: return {0, UINT16_MAX};
    case otULong: return {0, UINT32_MAX};
    default: return {INT32_MIN, INT32_MAX};
    }
}

std::vector<std::function<void(const TPropInfo&)>> ValuesOf(const TPropInfo& p)
{
    using F = std::function<void(const TPropInfo&)>;
    std::vector<F> v;
    if (p.SetComponent) {
        v.push_back([](const TPropInfo& q) { q.SetComponent(nullptr); });
        return v;
    }
    switch (p.Kind) {
    case tkEnumeration:
        for (std::size_t k = 0; k < p.Names.size(); ++k) v.push_back([k](const TPropInfo& q) { q.SetOrd(std::int64_t(k)); });
        if (p.Names.empty())
            for (std::int64_t k : {0, 1}) v.push_back([k](const TPropInfo& q) { q.SetOrd(k); });
        break;
    case tkSet: {
        const std::size_t n = std::min<std::size_t>(p.Names.size(), 32);
        for (std::size_t k = 0; k < n; ++k) v.push_back([k](const TPropInfo& q) { q.SetOrd(std::int64_t(1) << k); });
        v.push_back([n](const TPropInfo& q) { q.SetOrd(n >= 32 ? 0xFFFFFFFFll : (std::int64_t(1) << n) - 1); });
        v.push_back([](const TPropInfo& q) { q.SetOrd(0); });
        break;
    }
    case tkFloat:
        for (double d : {0.0, -1.0, 1.5, std::nan(""), std::numeric_limits<double>::infinity(), 1e308, -1e308})
            v.push_back([d](const TPropInfo& q) { q.SetFloat(d); });
        break;
    case tkString:
        if (!p.SetStr) break;
        for (const std::string& s : {std::string(), std::string("x"), LongText(), std::string(kUtf8), std::string("a\r\nb\tc")})
            v.push_back([s](const TPropInfo& q) { q.SetStr(s); });
        break;
    case tkWString:
        if (!p.SetWStr) break;
        for (const std::u16string& s : {std::u16string(), std::u16string(u"\u03a9\u4e2d\U0001F600"), std::u16string(4000, u'W')})
            v.push_back([s](const TPropInfo& q) { q.SetWStr(s); });
        break;
    case tkClass: {
        if (!p.GetStrings && !p.SetLines) break;
        auto lines = [](const TPropInfo& q, const std::vector<std::string>& l) {
            if (q.SetLines) {
                q.SetLines(l);
            } else if (base::TStrings* s = q.GetStrings()) {
                s->Clear();
                for (const std::string& t : l) s->Add(t);
            }
        };
        v.push_back([lines](const TPropInfo& q) { lines(q, {"one", kUtf8, LongText()}); });
        v.push_back([lines](const TPropInfo& q) {
            std::vector<std::string> many;
            for (int i = 0; i < 500; ++i) many.push_back("line " + std::to_string(i));
            lines(q, many);
        });
        v.push_back([lines](const TPropInfo& q) { lines(q, {}); });
        break;
    }
    default:
        if (!p.SetOrd) break;
        if (p.IsColor) {
            for (std::int64_t c : std::initializer_list<std::int64_t>{0x0000FF, 0x1FFFFFFF, 0x80000005, 0xFFFFFFFF, -1, 0})
                v.push_back([c](const TPropInfo& q) { q.SetOrd(c); });
            break;
        }
        // Small values, the largest a size setter accepts, the ends of the integers and of the
        // declared type.
        std::vector<std::int64_t> ns{0, -1, 1, 7, 1000, 1000000, INT_MAX, INT_MIN};
        if (p.Kind == tkInteger) {
            const auto [lo, hi] = DeclaredRange(p.OrdType);
            ns.insert(ns.end(), {lo, hi, lo - 1, hi + 1});
        }
        for (std::int64_t n : ns) v.push_back([n](const TPropInfo& q) { q.SetOrd(n); });
        break;
    }
    return v;
}

// ---------------------------------------------------------------- the cases

// Every registered class and every class a user can make that a stream does not name.
std::vector<std::string> SweptClasses()
{
    EnsurePlatform();
    std::vector<std::string> out;
    for (const std::string& cls : sweep::ClassNames()) {
        try {
            const sweep::Alone c(cls);
            out.push_back(cls);
        } catch (const std::exception&) {
        }
    }
    return out;
}

// The settings of a component by their paths ("Font.Color", "Columns[0].Width"), sub-objects
// walked (each once, components not).
void SettingPaths(TPersistent& o, const std::string& prefix, std::vector<std::string>& out, bool references,
                  std::set<TPersistent*>& walked)
{
    if (!walked.insert(&o).second) return;
    const TPropertyList list = PublishedOf(o);
    for (const TPropInfo& p : list.Items()) {
        if (p.SetComponent) {
            out.push_back(prefix + p.Name);
            continue;
        }
        if (references) {
            if (pubtest::IsSubObject(p) && p.GetObject && !(p.Exists && !p.Exists()))
                if (TPersistent* sub = p.GetObject(); sub && !dynamic_cast<TComponent*>(sub)) {
                    if (auto* col = dynamic_cast<TCollection*>(sub)) {
                        for (int i = 0; i < col->Count(); ++i)
                            SettingPaths(*col->Items(i), prefix + p.Name + "[" + std::to_string(i) + "].", out, references,
                                         walked);
                    } else {
                        SettingPaths(*sub, prefix + p.Name + ".", out, references, walked);
                    }
                }
            continue;
        }
        if (pubtest::IsSubObject(p)) {
            if (!p.GetObject || (p.Exists && !p.Exists())) continue;
            TPersistent* sub = p.GetObject();
            if (!sub || dynamic_cast<TComponent*>(sub)) continue;
            if (auto* col = dynamic_cast<TCollection*>(sub)) {
                out.push_back(prefix + p.Name + "[+]");  // items added and cleared
                for (int i = 0; i < col->Count(); ++i)
                    SettingPaths(*col->Items(i), prefix + p.Name + "[" + std::to_string(i) + "].", out, references, walked);
                continue;
            }
            SettingPaths(*sub, prefix + p.Name + ".", out, references, walked);
            continue;
        }
        if (!ValuesOf(p).empty()) out.push_back(prefix + p.Name);
    }
}

// "class<TAB>path" for every class and every setting (or every reference) of it.
std::vector<std::string> AllPaths(bool references)
{
    std::vector<std::string> out;
    for (const std::string& cls : SweptClasses()) {
        World w;
        TComponent* c = w.Make(cls);
        std::vector<std::string> paths;
        std::set<TPersistent*> walked;
        SettingPaths(*c, "", paths, references, walked);
        for (const std::string& p : paths) out.push_back(cls + "\t" + p);
    }
    return out;
}

// The object that holds the setting at path, and the setting's name there.
TPersistent* Holder(TPersistent& c, const std::string& path, std::string& name)
{
    const std::size_t dot = path.rfind('.');
    name = dot == std::string::npos ? path : path.substr(dot + 1);
    return dot == std::string::npos ? &c : pubtest::SubAt(c, path.substr(0, dot));
}

const TPropInfo* Setting(const TPropertyList& list, const std::string& name) { return list.Find(name); }

std::string PropertyCase(const std::string& cls, const std::string& path)
{
    World w;
    TComponent* c = w.Make(cls);
    std::string said;
    if (path.size() > 3 && path.compare(path.size() - 3, 3, "[+]") == 0) {
        auto* col = dynamic_cast<TCollection*>(pubtest::SubAt(*c, path.substr(0, path.size() - 3)));
        if (!col) return "";
        for (int i = 0; i < 3; ++i) col->Add();
        said += w.Check(c);
        col->Clear();
        return said + w.Check(c);
    }
    std::string name;
    TPersistent* holder = Holder(*c, path, name);
    if (!holder) return "";
    const TPropertyList list = PublishedOf(*holder);
    const TPropInfo* p = Setting(list, name);
    if (!p) return "";
    for (auto& set : ValuesOf(*p)) {
        try {
            set(*p);
        } catch (const std::exception&) {
            continue;  // refused: the value is not one this setting takes
        }
        said += w.Check(c);
        if (!said.empty()) return said;
    }
    return said;
}

std::string ReferenceCase(const std::string& cls, const std::string& path, const std::string& target)
{
    World w;
    TComponent* c = w.Make(cls);
    TComponent* t = w.Make(target);
    std::string name;
    TPersistent* holder = Holder(*c, path, name);
    if (!holder) return "";
    const TPropertyList list = PublishedOf(*holder);
    const TPropInfo* p = Setting(list, name);
    if (!p || !p->SetComponent) return "";
    try {
        p->SetComponent(t);
    } catch (const std::exception&) {
        return "";  // refused
    }
    std::string said = w.Check(c);
    w.Free(t);
    said += w.Check(c);
    return said;
}

// The child made under the parent, then freed in one of three orders.
std::string ParentCase(const std::string& parentCls, const std::string& childCls)
{
    std::string said;
    for (int order = 0; order < 3; ++order) {
        World w;
        TComponent* pc = w.Make(parentCls);
        TComponent* cc = w.Make(childCls);
        auto* parent = dynamic_cast<TWinControl*>(pc);
        auto* child = dynamic_cast<TControl*>(cc);
        if (!parent || !child) return "";
        try {
            child->SetParent(parent);
        } catch (const std::exception&) {
            return "";  // refused
        }
        said += w.Check(pc);
        switch (order) {
        case 0:  // the child first
            w.Free(cc);
            said += w.Check(pc);
            w.Free(pc);
            break;
        case 1:  // the parent first
            w.Free(pc);  // the child goes with it
            break;
        case 2:  // the child given to the parent to own, then the parent
            if (cc->Owner()) cc->Owner()->RemoveComponent(cc);
            pc->InsertComponent(cc);
            w.Free(pc);
            break;
        }
        said += w.Check(nullptr);
        if (!said.empty()) return "order " + std::to_string(order) + ": " + said;
    }
    return said;
}

std::string AssignCase(const std::string& toCls, const std::string& fromCls)
{
    World w;
    TComponent* to = w.Make(toCls);
    TComponent* from = w.Make(fromCls);
    try {
        to->Assign(*from);
    } catch (const std::exception&) {
        return "";  // refused
    }
    std::string said = w.Check(to);
    w.Free(from);
    return said + w.Check(to);
}

// The integer settings of a class by their paths (colours left out: they are not sizes or
// limits), sub-objects walked as SettingPaths walks them.
std::vector<std::string> IntegerPaths(TComponent& c)
{
    std::vector<std::string> paths, out;
    std::set<TPersistent*> walked;
    SettingPaths(c, "", paths, false, walked);
    for (const std::string& path : paths) {
        std::string name;
        TPersistent* holder = Holder(c, path, name);
        if (!holder) continue;
        const TPropertyList list = PublishedOf(*holder);
        const TPropInfo* p = Setting(list, name);
        if (p && p->Kind == tkInteger && p->SetOrd && !p->IsColor) out.push_back(path);
    }
    return out;
}

// "class<TAB>first<TAB>second" for every two integer settings of every class.
std::vector<std::string> AllPairs()
{
    std::vector<std::string> out;
    for (const std::string& cls : SweptClasses()) {
        World w;
        const std::vector<std::string> ints = IntegerPaths(*w.Make(cls));
        for (std::size_t i = 0; i < ints.size(); ++i)
            for (std::size_t j = i + 1; j < ints.size(); ++j) out.push_back(cls + "\t" + ints[i] + "\t" + ints[j]);
    }
    return out;
}

// Two settings changed together, a size and a limit say, each order: the largest size a
// setter takes against nothing, against itself, and the ends of the integers.
std::string PairCase(const std::string& cls, const std::string& first, const std::string& second)
{
    World w;
    TComponent* c = w.Make(cls);
    auto set = [&](const std::string& path, std::int64_t v) {
        std::string name;
        TPersistent* holder = Holder(*c, path, name);
        if (!holder) return;
        const TPropertyList list = PublishedOf(*holder);
        if (const TPropInfo* p = Setting(list, name); p && p->SetOrd) {
            try {
                p->SetOrd(v);
            } catch (const std::exception&) {
                // refused: the value is not one this setting takes
            }
        }
    };
    const std::pair<std::int64_t, std::int64_t> values[] = {
        {1000000, 0}, {0, 1000000}, {1000000, 1000000}, {-1, 1000000}, {INT_MAX, INT_MIN}};
    for (const auto& [a, b] : values) {
        for (int order = 0; order < 2; ++order) {
            if (order == 0) {
                set(first, a);
                set(second, b);
            } else {
                set(second, b);
                set(first, a);
            }
            if (std::string said = w.Check(c); !said.empty())
                return std::to_string(a) + ", " + std::to_string(b) + (order ? " (second first)" : "") + ": " + said;
        }
    }
    return "";
}

// A series owned by the form whose chart goes before it. A chart freed takes the series still
// in it along: the form lets it go, a series it fed lets it go. The variants: the chart freed
// with the series in it; the series feeding a series of another chart; the series moved to a
// second chart, the first freed, then the second; the series taken out of its chart, the
// chart freed, then the series; the series freed first. Each step is checked, painted and
// written.
const char* const kSeriesVariants[] = {"chart freed with it", "feeding another chart", "moved to a second chart",
                                       "taken out and freed after its chart", "freed before its chart"};

std::string SeriesOutlivesChartCase(const std::string& cls, int variant)
{
    World w;
    auto chartOf = [&](const std::string& name) {
        auto* ch = new chart::TChart(&w.Root());
        ch->SetName(name);
        ch->SetParent(&w.Root());
        ch->SetBounds(0, 0, 300, 200);
        return ch;
    };
    chart::TChart* a = chartOf("ChartA");
    auto* s = static_cast<chart::TChartSeries*>(sweep::Factory(cls)(&w.Root()));
    s->SetName("Outliving");
    a->AddSeries(s);
    for (int i = 0; i < 5; ++i) s->AddXY(i, 1 + (i * 7) % 5, "L" + std::to_string(i));
    std::string said = w.Check(s);
    auto gone = [&] { return w.Alive().count(s) ? "the series outlived the chart it was in; " : ""; };
    switch (variant) {
    case 0:
        w.Free(a);
        said += gone();
        break;
    case 1: {
        chart::TChart* b = chartOf("ChartB");
        auto* fed = new chart::TLineSeries(b);
        fed->SetName("Fed");
        b->AddSeries(fed);
        try {
            fed->SetDataSource(s);
        } catch (const std::exception&) {
            return said;  // refused
        }
        said += w.Check(fed);
        w.Free(a);
        said += gone();
        said += w.Check(fed);
        w.Free(b);
        break;
    }
    case 2: {
        chart::TChart* b = chartOf("ChartB");
        s->SetParentChart(b);
        said += w.Check(s);
        w.Free(a);
        said += w.Check(s);
        w.Free(b);
        said += gone();
        break;
    }
    case 3:
        s->SetParentChart(nullptr);
        w.Free(a);
        said += w.Check(s);
        w.Free(s);
        break;
    default:
        w.Free(s);
        said += w.Check(a);
        w.Free(a);
        break;
    }
    return said + w.Check(nullptr);
}

// ---------------------------------------------------------------- running them

struct SweepCase {
    std::string name;
    std::function<std::string()> run;
};

int TimeoutSeconds()
{
    const char* t = std::getenv("KORVELO_SWEEP_TIMEOUT");
    return t ? std::max(1, std::atoi(t)) : 10;
}

// All of them, the sample of the normal run, or those whose name holds the text asked for.
std::vector<const SweepCase*> ChosenBeforeShard(const std::vector<SweepCase>& all, std::size_t sample)
{
    const char* want = std::getenv("KORVELO_SWEEP");
    std::vector<const SweepCase*> out;
    if (want && std::string(want) == "all") {
        for (const SweepCase& c : all) out.push_back(&c);
    } else if (want && *want) {
        for (const SweepCase& c : all)
            if (c.name.find(want) != std::string::npos) out.push_back(&c);
    } else {
        const std::size_t step = std::max<std::size_t>(1, all.size() / sample);
        for (std::size_t i = step / 2; i < all.size(); i += step) out.push_back(&all[i]);
    }
    return out;
}

// KORVELO_SWEEP_SHARD=i/n: the i-th of n shares of the cases chosen (every n-th from the
// i-th on, i from 0), so that n processes run the whole sweep between them.
std::pair<std::size_t, std::size_t> Shard()
{
    const char* t = std::getenv("KORVELO_SWEEP_SHARD");
    std::size_t i = 0, n = 1;
    if (t && std::sscanf(t, "%zu/%zu", &i, &n) == 2 && n > 0 && i < n) return {i, n};
    return {0, 1};
}

std::vector<const SweepCase*> Chosen(const std::vector<SweepCase>& all, std::size_t sample)
{
    const std::vector<const SweepCase*> chosen = ChosenBeforeShard(all, sample);
    const auto [i, n] = Shard();
    std::vector<const SweepCase*> out;
    for (std::size_t k = i; k < chosen.size(); k += n) out.push_back(chosen[k]);
    return out;
}

// On the offscreen platform, which holds no connection a child could disturb, the platform
// starts once here, before the first fork: each child begins from the same settled platform
// instead of starting its own, which under valgrind is most of a case's time.
void StartPlatformBeforeForking()
{
    const char* qpa = std::getenv("QT_QPA_PLATFORM");
    if (qpa && std::string(qpa) == "offscreen") EnsurePlatform();
}

void RunSweep(const char* kind, const std::vector<SweepCase>& all, std::size_t sample)
{
    StartPlatformBeforeForking();
    const std::vector<const SweepCase*> chosen = Chosen(all, sample);
    std::map<testsupport::ForkedResult::Kind, int> counts;
    for (const SweepCase* c : chosen) {
        const testsupport::ForkedResult r = testsupport::RunForked(c->run, TimeoutSeconds());
        ++counts[r.kind];
        EXPECT_TRUE(r.ok()) << kind << " " << c->name << ": " << r.Describe();
    }
    std::printf("sweep %s: %zu cases of %zu: %d passed, %d failed, %d crashed, %d hung, %d not run\n", kind, chosen.size(),
                all.size(), counts[testsupport::ForkedResult::Passed], counts[testsupport::ForkedResult::Failed],
                counts[testsupport::ForkedResult::Crashed], counts[testsupport::ForkedResult::Hung],
                counts[testsupport::ForkedResult::NotRun]);
}

// The lists of cases are made in a child too: making the components to list their settings
// may itself fail.
std::vector<std::string> ListedInChild(const std::function<std::vector<std::string>()>& list)
{
    std::vector<std::string> out;
    StartPlatformBeforeForking();
    const testsupport::ForkedResult r = testsupport::RunForked(
        [&]() -> std::string {
            std::string joined;
            for (const std::string& s : list()) joined += s + "\n";
            // Said as a failure so that it travels; "L" marks the list.
            return "L" + joined;
        },
        std::max(120, 20 * TimeoutSeconds()));
    if (r.kind != testsupport::ForkedResult::Failed || r.message.empty() || r.message[0] != 'L') {
        ADD_FAILURE() << "listing the cases: " << r.Describe();
        return out;
    }
    std::stringstream in(r.message.substr(1));
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(line);
    return out;
}

const std::vector<std::string>& Classes()
{
    static const std::vector<std::string> c = ListedInChild(SweptClasses);
    return c;
}

std::vector<std::string> ControlClasses(bool windowed)
{
    return ListedInChild([windowed] {
        std::vector<std::string> out;
        for (const std::string& cls : SweptClasses()) {
            const sweep::Alone c(cls);
            if (dynamic_cast<TCustomForm*>(c.get())) continue;
            if (windowed ? dynamic_cast<TWinControl*>(c.get()) != nullptr : dynamic_cast<TControl*>(c.get()) != nullptr)
                out.push_back(cls);
        }
        return out;
    });
}

std::pair<std::string, std::string> Split(const std::string& line)
{
    const std::size_t tab = line.find('\t');
    return {line.substr(0, tab), tab == std::string::npos ? std::string() : line.substr(tab + 1)};
}

// No class listed is left out for want of what it needs to be made.
TEST(Sweep, EveryListedClassIsMade)
{
    const std::vector<std::string>& made = Classes();
    std::string missing;
    for (const std::string& cls : sweep::ClassNames())
        if (std::find(made.begin(), made.end(), cls) == made.end()) missing += cls + " ";
    EXPECT_EQ(missing, "");
    EXPECT_EQ(made.size(), sweep::ClassNames().size());
}

TEST(Sweep, EverySettingToEveryValueOfItsKind)
{
    std::vector<SweepCase> all;
    for (const std::string& line : ListedInChild([] { return AllPaths(false); })) {
        const std::string cls = Split(line).first, path = Split(line).second;
        all.push_back({cls + "." + path, [cls, path] { return PropertyCase(cls, path); }});
    }
    RunSweep("settings", all, 30);
}

TEST(Sweep, EveryReferenceToAComponentOfEachClassThenFreed)
{
    std::vector<SweepCase> all;
    for (const std::string& line : ListedInChild([] { return AllPaths(true); })) {
        const std::string cls = Split(line).first, path = Split(line).second;
        for (const std::string& target : Classes())
            all.push_back({cls + "." + path + " -> " + target,
                           [cls, path, target] { return ReferenceCase(cls, path, target); }});
    }
    RunSweep("references", all, 15);
}

TEST(Sweep, EveryClassUnderEveryClassFreedInEachOrder)
{
    std::vector<SweepCase> all;
    const std::vector<std::string> parents = ControlClasses(true);
    const std::vector<std::string> children = ControlClasses(false);
    for (const std::string& p : parents)
        for (const std::string& c : children)
            all.push_back({c + " under " + p, [p, c] { return ParentCase(p, c); }});
    RunSweep("parents", all, 10);
}

TEST(Sweep, EveryTwoIntegerSettingsChangedTogether)
{
    std::vector<SweepCase> all;
    for (const std::string& line : ListedInChild(AllPairs)) {
        const std::size_t t1 = line.find('\t'), t2 = line.find('\t', t1 + 1);
        const std::string cls = line.substr(0, t1), a = line.substr(t1 + 1, t2 - t1 - 1), b = line.substr(t2 + 1);
        all.push_back({cls + "." + a + " with " + b, [cls, a, b] { return PairCase(cls, a, b); }});
    }
    RunSweep("pairs", all, 15);
}

TEST(Sweep, SeriesThatOutliveTheirChart)
{
    const std::vector<std::string> series = ListedInChild([] {
        std::vector<std::string> out;
        for (const std::string& cls : SweptClasses())
            if (dynamic_cast<chart::TChartSeries*>(sweep::Alone(cls).get())) out.push_back(cls);
        return out;
    });
    ASSERT_FALSE(series.empty());
    std::vector<SweepCase> all;
    for (const std::string& cls : series)
        for (int v = 0; v < int(std::size(kSeriesVariants)); ++v)
            all.push_back({cls + " " + kSeriesVariants[v], [cls, v] { return SeriesOutlivesChartCase(cls, v); }});
    RunSweep("series", all, 12);
}

TEST(Sweep, AssignBetweenEveryPair)
{
    std::vector<SweepCase> all;
    for (const std::string& to : Classes())
        for (const std::string& from : Classes())
            all.push_back({to + " from " + from, [to, from] { return AssignCase(to, from); }});
    RunSweep("assign", all, 15);
}

}  // namespace
