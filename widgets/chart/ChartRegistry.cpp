// Registries of series, function and tool types; creating, cloning and changing series.
#include "widgets/chart/ChartRegistry.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "widgets/chart/ChartConst.h"
#include "widgets/chart/ChartFunctions.h"
#include "widgets/chart/ChartPen.h"
#include "widgets/chart/ChartProcs.h"
#include "widgets/chart/ChartTools.h"

namespace chart {

using platform::TComponent;

// Turns class objects into live series and functions, and keeps the lists of types on offer.
// ChartClassOf makes one class object per type, so their pointers serve as identities, and ClassOf
// goes back from an object's runtime type to that pointer. CreateNewSeries is the common way in:
// cloning follows it with Assign, while ChangeSeriesType follows it with AssignSeries, which moves
// everything over and deletes the old series.
std::string ChartClassName(const std::type_info& t)
{
    int status = 0;
    // The demangled buffer comes from malloc, so it has to be released with free and not delete.
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status), std::free);
    std::string n = status == 0 && d ? d.get() : t.name();
    const auto colon = n.rfind("::");
    // In "chart::TChartSeries" the last "::" is at 5, so the text from 7 on is kept:
    // "TChartSeries".
    return colon == std::string::npos ? n : n.substr(colon + 2);
}

// ---------------------------------------------------------------- the registries

void TChartSeriesTypes::Remove(int i)
{
    // The registry owns its entries, so the object goes before its pointer is erased.
    delete base::CheckedAt(items_, i);
    items_.erase(items_.begin() + i);
}

void TChartSeriesTypes::Clear()
{
    for (TChartSeriesType* t : items_) delete t;
    items_.clear();
}

TChartSeriesType* TChartSeriesTypes::Find(TChartSeriesClass c) const
{
    // Entries that pair the series with a function are passed over; only the plain entry counts.
    for (TChartSeriesType* t : items_)
        if (t->SeriesKind == c && !t->FunctionKind) return t;
    return nullptr;
}

int TChartToolTypes::IndexOf(TChartToolClass c) const
{
    const auto it = std::find(items_.begin(), items_.end(), c);
    return it == items_.end() ? -1 : int(it - items_.begin());
}

void TChartToolTypes::Remove(TChartToolClass c) { std::erase(items_, c); }

TChartSeriesTypes& ChartSeriesTypes()
{
    // Built on the first call, so registrations made while other files' statics are being
    // initialised already find a list.
    static TChartSeriesTypes types;
    return types;
}

TChartToolClass ChartPageNumToolClass = nullptr;

TChartToolTypes& ChartToolTypes()
{
    static TChartToolTypes types;
    return types;
}

void RegisterChartSeriesFunction(TChartSeriesClass s, TChartFunctionClass f, const std::string* description,
                                 const std::string* galleryPage, int count)
{
    TChartSeriesTypes& types = ChartSeriesTypes();
    // The pair of kinds is the key. A second registration of the same pair is ignored, and the
    // first caption, page and count stay.
    for (int i = 0; i < types.Count(); ++i)
        if (types.Get(i)->SeriesKind == s && types.Get(i)->FunctionKind == f) return;
    auto* t = new TChartSeriesType;
    t->SeriesKind = s;
    t->FunctionKind = f;
    // Only the pointers are kept, so both strings must outlive the entry; a later change of the
    // text shows in Description().
    t->Caption = description;
    t->GalleryTab = galleryPage;
    t->GallerySeriesCount = count;
    types.Add(t);
}

void RegisterChartSeries(TChartSeriesClass s, const std::string* description, const std::string* galleryPage, int count)
{
    RegisterChartSeriesFunction(s, nullptr, description, galleryPage, count);
}

void RegisterChartSeries(TChartSeriesClass s, const std::string* description)
{
    RegisterChartSeries(s, description, &ChartMsg_GalleryStandard, 2);
}

void RegisterChartFunction(TChartFunctionClass f, const std::string* description, const std::string* galleryPage,
                           int count)
{
    // A null series kind marks an entry for a function alone, as a null function kind marks a
    // plain series.
    RegisterChartSeriesFunction(nullptr, f, description, galleryPage, count);
}

void RegisterChartBasicFunction(TChartFunctionClass f, const std::string* description)
{
    RegisterChartFunction(f, description, &ChartMsg_GalleryStandard, 2);
}

void UnRegisterChartSeries(const std::vector<TChartSeriesClass>& classes)
{
    // Walked from the end because Remove shifts later entries down: after removing 3, the old 4
    // sits at 3 and has been tested already. Entries pairing the series with a function go too.
    TChartSeriesTypes& types = ChartSeriesTypes();
    for (TChartSeriesClass c : classes)
        for (int i = types.Count() - 1; i >= 0; --i)
            if (types.Get(i)->SeriesKind == c) types.Remove(i);
}

void UnRegisterChartFunctions(const std::vector<TChartFunctionClass>& classes)
{
    TChartSeriesTypes& types = ChartSeriesTypes();
    for (TChartFunctionClass c : classes)
        for (int i = types.Count() - 1; i >= 0; --i)
            if (types.Get(i)->FunctionKind == c) types.Remove(i);
}

void RegisterChartTools(const std::vector<TChartToolClass>& classes)
{
    for (TChartToolClass c : classes)
        if (ChartToolTypes().IndexOf(c) < 0) ChartToolTypes().Add(c);
}

void UnRegisterChartTools(const std::vector<TChartToolClass>& classes)
{
    for (TChartToolClass c : classes) ChartToolTypes().Remove(c);
}

namespace {
template <class Base>
const TChartClass<Base>* ClassOf(const std::type_info& t)
{
    // Compares type_info by value, since one type may have several such objects across modules.
    // The match is exact: a derived type whose own class object was never made yields null, even
    // if its base has one.
    for (const TChartClass<Base>* c : KnownChartClasses<Base>())
        if (*c->Type == t) return c;
    return nullptr;
}
}  // namespace

TChartSeriesClass SeriesClassOf(const TChartSeries& s) { return ClassOf<TChartSeries>(typeid(s)); }
TChartFunctionClass FunctionClassOf(const TChartFunction& f) { return ClassOf<TChartFunction>(typeid(f)); }

std::string GetGallerySeriesName(const TChartSeries& s)
{
    // Falls back to the C++ class name when the type is unknown or has no plain entry in the
    // registry.
    if (TChartSeriesClass c = SeriesClassOf(s))
        if (TChartSeriesType* t = ChartSeriesTypes().Find(c)) return t->Description();
    return ChartClassName(typeid(s));
}

// ---------------------------------------------------------------- creating and changing

std::string GetNewSeriesName(const TComponent* owner) { return ChartGetUniqueName(owner, "Series"); }

TChartFunction* CreateNewChartFunction(TChartSeries& series, TChartFunctionClass f)
{
    // The function gets the series' owner, not the series, as its owner, and its name is made
    // unique there.
    TChartFunction* fn = f->Create(series.Owner());
    fn->SetParentSeries(&series);
    fn->SetName(ChartGetUniqueName(series.Owner(), "ChartFunction"));
    return fn;
}

TChartSeries* CreateNewSeries(TComponent* owner, TCustomAxisPanel* chart, TChartSeriesClass s, TChartFunctionClass f)
{
    if (!owner) owner = chart;
    // One series owned by the chart itself is enough to make the chart the owner of the new one
    // too, overriding the owner passed in.
    if (chart)
        for (TChartSeries* x : chart->SeriesList())
            if (x->Owner() == chart) owner = chart;
    TChartSeries* series = s->Create(owner);
    series->SetName(GetNewSeriesName(owner));
    if (chart) chart->AddSeries(series);
    if (f) CreateNewChartFunction(*series, f);
    return series;
}

TChartSeries* CloneChartSeries(TChartSeries& s) { return CloneChartSeries(s, s.Owner(), s.ParentChart()); }
TChartSeries* CloneChartSeries(TChartSeries& s, TCustomAxisPanel* chart) { return CloneChartSeries(s, s.Owner(), chart); }

TChartSeries* CloneChartSeries(TChartSeries& s, TComponent* owner, TCustomAxisPanel* chart)
{
    TChartSeriesClass c = SeriesClassOf(s);
    // Refused before anything is created, so a failure here leaves the chart unchanged.
    if (!c) throw ChartException(ChartFormat(ChartMsg_SeriesClassUnknown, ChartClassName(typeid(s)).c_str()));
    // A function of unknown type also gives null, and the clone is then created without one.
    TChartFunctionClass f = s.SeriesFunction() ? FunctionClassOf(*s.SeriesFunction()) : nullptr;
    TChartSeries* clone = CreateNewSeries(owner, chart, c, f);
    clone->Assign(s);
    if (f && clone->SeriesFunction()) clone->SeriesFunction()->Assign(*s.SeriesFunction());
    return clone;
}

void AssignSeries(TChartSeries*& oldSeries, TChartSeries*& newSeries)
{
    // The same series on both sides must stop here, or the delete below would destroy the series
    // meant to survive.
    if (oldSeries == newSeries) return;
    TChartSeries& o = *oldSeries;
    TChartSeries& n = *newSeries;
    n.Assign(o);
    n.AfterDrawValues = o.AfterDrawValues;
    n.BeforeDrawValues = o.BeforeDrawValues;
    n.OnAfterAdd = o.OnAfterAdd;
    n.OnBeforeAdd = o.OnBeforeAdd;
    n.OnClearValues = o.OnClearValues;
    n.OnClickSeries = o.OnClickSeries;
    n.OnDblClickSeries = o.OnDblClickSeries;
    n.OnGetMarkText = o.OnGetMarkText;
    // A copy, because the old series is deleted before the name is used.
    const std::string name = o.Name();
    // Series fed by the old one are fed by the new one.
    while (!o.LinkedSeries.empty()) {
        // Taking the front each time works only because RemoveLinkedSeries shortens the list. The
        // replacement keeps the new series at the old one's position among the sources.
        TChartSeries* l = o.LinkedSeries.front();
        TDataSourcesList& sources = l->DataSources();
        std::replace(sources.begin(), sources.end(), static_cast<platform::TComponent*>(&o),
                     static_cast<platform::TComponent*>(&n));
        n.AddLinkedSeries(l);
        o.RemoveLinkedSeries(l);
    }
    TCustomAxisPanel* chart = o.ParentChart();
    if (chart) {
        if (chart->HasTools())
            for (int i = 0; i < chart->ToolList().Count(); ++i)
                if (auto* t = dynamic_cast<TChartCustomToolSeries*>(chart->ToolList().Get(i)); t && t->Series() == &o)
                    t->SetSeries(&n);
        const auto& list = chart->SeriesList();
        // A series not in the list gives the list's size, which the test below rejects. With the
        // old at 1 and the new appended at 4, the exchange puts the new at 1, and deleting the old
        // from 4 leaves the others in place.
        const int a = int(std::find(list.begin(), list.end(), &o) - list.begin());
        const int b = int(std::find(list.begin(), list.end(), &n) - list.begin());
        if (a < int(list.size()) && b < int(list.size())) chart->ExchangeSeries(a, b);
    }
    delete oldSeries;
    oldSeries = nullptr;
    // Set only after the delete, so two components of one owner never hold the name at once.
    n.SetName(name);
    if (chart) chart->BroadcastSeriesEvent(&n, seChangeTitle);
    n.CheckDataSource();
    if (n.OwnData) n.RefreshSeries();
}

void ChangeSeriesType(TChartSeries*& series, TChartSeriesClass newClass)
{
    // Only an exact type match is skipped; a series of a derived class is still converted.
    if (!series || *newClass->Type == typeid(*series)) return;
    TChartSeries* n = CreateNewSeries(series->Owner(), series->ParentChart(), newClass);
    if (n) {
        AssignSeries(series, n);
        // AssignSeries has just cleared the caller's variable, so it is pointed at the
        // replacement.
        series = n;
    }
}

void ChangeAllSeriesType(TCustomAxisPanel& chart, TChartSeriesClass newClass)
{
    // Indexing stays valid during the changes because each replacement takes its predecessor's
    // place in the list.
    for (int i = 0; i < chart.SeriesCount(); ++i) {
        TChartSeries* s = chart.GetSeries(i);
        ChangeSeriesType(s, newClass);
    }
}

void PaintSeriesLegend(TChartSeries& s, platform::TCanvas* canvas, const TRect& r, TCustomAxisPanel* chart)
{
    std::unique_ptr<TChart> temporary;
    // A series that already has a chart is drawn with that one, and the chart argument is ignored.
    const bool attach = !s.ParentChart();
    if (attach) {
        if (!chart) {
            temporary = std::make_unique<TChart>();
            chart = temporary.get();
        }
        chart->AddSeries(&s);
    }
    TCustomAxisPanel& c = *s.ParentChart();
    TCanvas3D& cv = *c.ChartCanvas();
    platform::TCanvas* previous = cv.ReferenceCanvas();
    canvas->Brush().SetStyle(platform::bsSolid);
    canvas->Brush().SetColor(c.LegendColor);
    // A canvas with full rotation is never redirected: the brush is set but no symbol is drawn.
    if (!cv.GetSupportsFullRotation()) {
        cv.SetCanvas(canvas);
        // Puts the chart's own canvas back on leaving the block, even if drawing throws.
        struct Back {
            TCanvas3D& cv;
            platform::TCanvas* previous;
            ~Back() { cv.SetCanvas(previous); }
        } back{cv, previous};
        if (c.LegendPen) cv.AssignVisiblePen(*c.LegendPen);
        s.DrawLegend(-1, r);
    }
    // Detached before a temporary chart is destroyed on return, so the series comes back without a
    // chart, as it arrived.
    if (attach) c.RemoveSeries(&s);
}

// The choice rests on acceptance alone; the position is ignored.
platform::TCursor TChartDragObject::GetDragCursor(bool accepted, int, int) const { return accepted ? 2020 : -13; }

}  // namespace chart
