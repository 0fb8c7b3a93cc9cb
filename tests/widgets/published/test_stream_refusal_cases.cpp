// Stated cases of refused reads and of settings a trip must keep, each a table:
// - a component that stands in a form, read from a damaged stream of one with other settings,
//   is given back every setting, those that a setter of another changed (a mask its length, a
//   font its size, an index its page, a count its lists) and lists that the read grew or cut,
//   and a part a nil in the stream removed comes back with its own settings; each both as the
//   registered class and as a class nothing can stand in for;
// - a chart whose series stand on its custom axes keeps them there through a refusal;
// - a mask edit's length set apart from its mask travels as set;
// - colours and styles set on a component that follows the theme travel as set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "PublishedWalk.h"
#include "StreamTrip.h"
#include "SweptClasses.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Edit.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/ListBox.h"
#include "platform/controls/Mask.h"
#include "platform/controls/PageControl.h"
#include "platform/controls/StdCtrls.h"
#include "widgets/chart/Chart.h"
#include "widgets/chart/ChartAxis.h"
#include "widgets/chart/ChartBarSeries.h"
#include "widgets/chart/ChartColorButton.h"
#include "widgets/chart/ChartLineSeries.h"
#include "widgets/chart/ChartPieSeries.h"
#include "widgets/chart/ChartSeries.h"
#include "widgets/chart/ChartTools.h"
#include "widgets/edit/ExEdit.h"
#include "widgets/edit/ExMaskEdit.h"
#include "widgets/frame/ExMenuStylers.h"
#include "widgets/frame/ExPageControl.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/GrdSpin.h"

using namespace platform;
using namespace streamtrip;

namespace {

// Classes no registry makes, so that nothing can stand in for them: a read goes into the
// component directly.
#define UNLISTED(Name, Space, Base)   \
    class Name : public Space::Base { \
    public:                           \
        using Space::Base::Base;      \
    };
UNLISTED(TUnlistedMaskEdit, platform, TMaskEdit)
UNLISTED(TUnlistedEdit, platform, TEdit)
UNLISTED(TUnlistedLabel, platform, TLabel)
UNLISTED(TUnlistedListBox, platform, TListBox)
UNLISTED(TUnlistedComboBox, platform, TComboBox)
UNLISTED(TUnlistedRadioGroup, platform, TRadioGroup)
UNLISTED(TUnlistedStatusBar, platform, TStatusBar)
UNLISTED(TUnlistedPageControl, platform, TPageControl)
UNLISTED(TUnlistedExPageControl, frame, TExPageControl)
UNLISTED(TUnlistedGrid, grid, TExStringGrid)
UNLISTED(TUnlistedChart, chart, TChart)
UNLISTED(TUnlistedLineSeries, chart, TLineSeries)
UNLISTED(TUnlistedAxisTool, chart, TChartCustomToolAxis)
UNLISTED(TUnlistedExEdit, edit, TExEdit)
UNLISTED(TUnlistedSpinEdit, grid, TGrdSpinEdit)
UNLISTED(TUnlistedBarSeries, chart, TBarSeries)
UNLISTED(TUnlistedPieSeries, chart, TPieSeries)
UNLISTED(TUnlistedComboFlat, chart, TComboFlat)
#undef UNLISTED

// The class nothing stands in for beside each registered one.
const std::map<std::string, TComponentFactory>& Unlisted()
{
    static const std::map<std::string, TComponentFactory> m = {
        {"TMaskEdit", sweep::Maker<TUnlistedMaskEdit>()},
        {"TEdit", sweep::Maker<TUnlistedEdit>()},
        {"TLabel", sweep::Maker<TUnlistedLabel>()},
        {"TListBox", sweep::Maker<TUnlistedListBox>()},
        {"TComboBox", sweep::Maker<TUnlistedComboBox>()},
        {"TRadioGroup", sweep::Maker<TUnlistedRadioGroup>()},
        {"TStatusBar", sweep::Maker<TUnlistedStatusBar>()},
        {"TPageControl", sweep::Maker<TUnlistedPageControl>()},
        {"TExPageControl", sweep::Maker<TUnlistedExPageControl>()},
        {"TExStringGrid", sweep::Maker<TUnlistedGrid>()},
        {"TChart", sweep::Maker<TUnlistedChart>()},
        {"TLineSeries", sweep::Maker<TUnlistedLineSeries>()},
        {"TChartCustomToolAxis", sweep::Maker<TUnlistedAxisTool>()},
        {"TExEdit", sweep::Maker<TUnlistedExEdit>()},
        {"TGrdSpinEdit", sweep::Maker<TUnlistedSpinEdit>()},
        {"TBarSeries", sweep::Maker<TUnlistedBarSeries>()},
        {"TPieSeries", sweep::Maker<TUnlistedPieSeries>()},
        {"TComboFlat", sweep::Maker<TUnlistedComboFlat>()},
    };
    return m;
}

// Sets a setting by its path from text: an enumeration by its name, a set as names joined by
// ",", numbers, texts, a list's lines joined by "|", "nil" for a part that may be absent.
void Put(TPersistent& o, const std::string& path, const std::string& value)
{
    TPropertyList list;
    const TPropInfo* p = pubtest::InfoAt(o, path, list);
    if (!p) throw std::runtime_error("no setting " + path);
    const auto split = [](const std::string& s, char sep) {
        std::vector<std::string> out;
        std::size_t at = 0;
        for (;;) {
            const std::size_t next = s.find(sep, at);
            out.push_back(s.substr(at, next == std::string::npos ? std::string::npos : next - at));
            if (next == std::string::npos) return out;
            at = next + 1;
        }
    };
    switch (p->Kind) {
    case tkEnumeration:
        for (std::size_t k = 0; k < p->Names.size(); ++k)
            if (p->Names[k] == value) return p->SetOrd(std::int64_t(k));
        throw std::runtime_error("no value " + value + " of " + path);
    case tkSet: {
        std::int64_t bits = 0;
        if (!value.empty())
            for (const std::string& e : split(value, ','))
                for (std::size_t k = 0; k < p->Names.size(); ++k)
                    if (p->Names[k] == e) bits |= std::int64_t(1) << k;
        return p->SetOrd(bits);
    }
    case tkFloat: return p->SetFloat(std::stod(value));
    case tkString: return p->SetStr(value);
    case tkWString: return p->SetWStr(std::u16string(value.begin(), value.end()));
    case tkClass:
        if (value == "nil" && p->SetNil) return p->SetNil();
        if (p->SetLines) return p->SetLines(split(value, '|'));
        if (base::TStrings* s = p->GetStrings ? p->GetStrings() : nullptr) {
            s->Clear();
            for (const std::string& l : split(value, '|')) s->Add(l);
            return;
        }
        throw std::runtime_error("no list " + path);
    default: return p->SetOrd(std::stoll(value, nullptr, 0));
    }
}

using Settings = std::vector<std::pair<std::string, std::string>>;  // set in this order

struct Built {
    std::unique_ptr<TForm> form;
    TComponent* x = nullptr;  // the component read into, or whose stream is read
};

// How a refusal comes: the stream cut short after its last byte but one, a setting no class
// has after the component's own, or the series' Loaded refusing a data source of itself.
enum class Damage { CutShort, NoSuchSetting, OwnDataSource };
const char* const kDamageNames[] = {"cut short", "a setting no class has, last", "its own data source"};

struct RefusalCase {
    const char* what;
    const char* cls;
    // What the component is given as it is made, before its settings (children, a chart).
    std::function<void(TForm&, TComponent&, bool written)> fill;
    Settings before, written;
    std::vector<Damage> damages = {Damage::CutShort, Damage::NoSuchSetting};
    // Placements the present code does not meet, run only under a disabled name.
    bool openRegistered = false, openUnlisted = false;
    // What a setting that follows another is then given to follow (its font, its parent's):
    // after the refusal the component follows it as one never read into does.
    std::function<void(TComponent&)> then = {};
};

Built Build(const RefusalCase& k, const TComponentFactory& make, bool written)
{
    Built b{NewForm(written ? "Other" : "Form1")};
    b.x = make(b.form.get());
    b.x->SetName("X1");
    if (auto* w = dynamic_cast<TControl*>(b.x)) {
        w->SetParent(b.form.get());
        w->SetBounds(8, 8, 300, 200);
    }
    if (k.fill) k.fill(*b.form, *b.x, written);
    for (const auto& [path, value] : written ? k.written : k.before) Put(*b.x, path, value);
    return b;
}

// The stream of the written component damaged; empty where the damage does not apply.
std::string Damaged(const std::string& bytes, Damage d)
{
    switch (d) {
    case Damage::CutShort: return bytes.substr(0, bytes.size() - 1);
    case Damage::NoSuchSetting: {
        // After the component's own settings: where it writes no children, before its two ends.
        if (!pubtest::WrittenChildren(bytes).empty()) return {};
        std::string s = bytes;
        s.insert(s.size() - 2, Short("NoSuchSetting") + char(vaInt8) + char(1));
        return s;
    }
    case Damage::OwnDataSource: {
        std::string s = bytes;
        return ReplaceFirst(s, Short("QSrcA"), Short("X1")) ? s : std::string();
    }
    }
    return {};
}

// Each row into the registered class and into one nothing stands in for, each damage: the
// read is refused, and the form is as before (every setting of every component, their streams
// and the order of the controls); the stream undamaged is taken by the same component and
// changes it.
void RunRefusals(const std::vector<RefusalCase>& cases, bool open = false)
{
    for (const RefusalCase& k : cases)
        for (const bool unlisted : {false, true})
            [&] {
                if ((unlisted ? k.openUnlisted : k.openRegistered) != open) return;
                SCOPED_TRACE(std::string(k.what) + (unlisted ? ", nothing stands in for it" : ""));
                const TComponentFactory make = unlisted ? Unlisted().at(k.cls) : sweep::Factory(k.cls);
                std::string bytes;
                {
                    Built w = Build(k, make, true);
                    bytes = Write(*w.x);
                }
                // A data source the form lacks: the stream undamaged is not taken there either.
                if (std::find(k.damages.begin(), k.damages.end(), Damage::OwnDataSource) == k.damages.end()) {
                    Built whole = Build(k, make, false);
                    Deep(*whole.x);
                    const std::string was = Deep(*whole.x);
                    EXPECT_EQ(ReadInto(bytes, whole.x), "taken") << "the stream undamaged";
                    EXPECT_NE(Deep(*whole.x), was) << "the stream changes nothing";
                }
                for (const Damage d : k.damages) {
                    SCOPED_TRACE(kDamageNames[int(d)]);
                    const std::string bad = Damaged(bytes, d);
                    if (bad.empty()) continue;
                    Built into = Build(k, make, false);
                    Deep(*into.form);  // parts made on first use are made before the picture is taken
                    const std::string before = Deep(*into.form);
                    const auto settings = pubtest::Snapshot(*into.x);
                    const std::string said = ReadInto(bad, into.x);
                    EXPECT_NE(said, "taken");
                    EXPECT_EQ(Changed(settings, pubtest::Snapshot(*into.x)), "");
                    const std::string after = Deep(*into.form);
                    EXPECT_TRUE(after == before) << FirstDifference(before, after);
                    if (!k.then) continue;
                    SCOPED_TRACE("then given another to follow");
                    Built fresh = Build(k, make, false);
                    k.then(*into.x);
                    k.then(*fresh.x);
                    Deep(*fresh.form);
                    const std::string followed = Deep(*fresh.form), got = Deep(*into.form);
                    EXPECT_TRUE(got == followed) << FirstDifference(followed, got);
                }
            }();
}

// Sheets the page control owns (so that its stream holds them), the active one named.
void Sheets(TComponent& pc, const std::vector<std::string>& names, int active, bool ex)
{
    for (const std::string& n : names) {
        if (ex) {
            auto* s = new frame::TExTabSheet(&pc);
            s->SetName(n);
            s->SetExPageControl(dynamic_cast<frame::TExPageControl*>(&pc));
        } else {
            auto* s = new TTabSheet(&pc);
            s->SetName(n);
            s->SetPageControl(dynamic_cast<TPageControl*>(&pc));
        }
    }
    if (ex)
        dynamic_cast<frame::TExPageControl&>(pc).SetActivePageIndex(active);
    else
        dynamic_cast<TPageControl&>(pc).SetActivePageIndex(active);
}

// Chart1 in the form with the series on it (the series' own chart), and a series QSrcA beside
// it in the written form (its data source, renamed in the stream).
void OnAChart(TForm& f, TComponent& x, bool written)
{
    auto* c = new chart::TChart(&f);
    c->SetName("Chart1");
    c->SetParent(&f);
    c->SetBounds(0, 0, 300, 200);
    auto* s = dynamic_cast<chart::TChartSeries*>(&x);
    s->SetParentChart(c);
    s->AddXY(1, 2);
    s->AddXY(2, 3);
    if (written) {
        auto* src = new chart::TLineSeries(&f);
        src->SetName("QSrcA");
        src->SetParentChart(c);
        s->SetDataSource(src);
    }
}

// Custom axes on the chart: two before, three written, each with settings of its own.
void CustomAxes(TForm&, TComponent& x, bool written)
{
    auto& c = dynamic_cast<chart::TChart&>(x);
    const int n = written ? 3 : 2;
    for (int i = 0; i < n; ++i) {
        chart::TChartAxis* a = c.CustomAxes().Add();
        Put(*a, "PositionPercent", std::to_string(written ? 30 + 10 * i : 10 + 5 * i));
        Put(*a, "Horizontal", written && i == 2 ? "True" : "False");
    }
}

// Chart1 in the form with two custom axes, the tool on the second before and on the first
// written (the axis a defined property names).
void OnACustomAxis(TForm& f, TComponent& x, bool written)
{
    auto* c = new chart::TChart(&f);
    c->SetName("Chart1");
    c->SetParent(&f);
    chart::TChartAxis* axes[] = {c->CustomAxes().Add(), c->CustomAxes().Add()};
    auto& tool = dynamic_cast<chart::TChartCustomToolAxis&>(x);
    tool.SetParentChart(c);
    tool.SetAxis(axes[written ? 0 : 1]);
}

}  // namespace

std::vector<RefusalCase> SetterCases()
{
    return {
        {"a mask edit: its mask sets the length, the length set after it to 0",
         "TMaskEdit",
         nullptr,
         {{"EditMask", "00000;1;_"}, {"MaxLength", "0"}, {"Text", "12"}},
         {{"EditMask", "LLL;1;_"}, {"Text", "abc"}}},
        {"a mask edit: its length set apart from its mask",
         "TMaskEdit",
         nullptr,
         {{"EditMask", "00000;1;_"}, {"MaxLength", "3"}},
         {{"EditMask", "LL-LL;1;_"}, {"MaxLength", "9"}, {"Text", "ab-cd"}}},
        {"an edit sized by its font",
         "TEdit",
         nullptr,
         {{"AutoSize", "True"}, {"Font.Size", "8"}, {"Text", "old"}},
         {{"Font.Size", "24"}, {"Font.Name", "Courier New"}, {"Text", "new"}}},
        {"a label sized by its caption and font",
         "TLabel",
         nullptr,
         {{"AutoSize", "True"}, {"Caption", "ab"}},
         {{"Caption", "a much longer caption than before"}, {"Font.Size", "20"}, {"WordWrap", "True"}}},
        {"a combo box: its items and the index into them",
         "TComboBox",
         nullptr,
         {{"Items", "a|b|c"}, {"ItemIndex", "1"}},
         {{"Items", "v|w|x|y|z"}, {"ItemIndex", "4"}, {"Sorted", "True"}}},
        {"a radio group: its items, the checked one and its columns",
         "TRadioGroup",
         nullptr,
         {{"Items", "a|b|c"}, {"ItemIndex", "2"}},
         {{"Items", "x|y"}, {"ItemIndex", "0"}, {"Columns", "2"}}},
        {"a page control: the active page by index",
         "TPageControl",
         [](TForm&, TComponent& x, bool w) {
             Sheets(x,
                    w ? std::vector<std::string>{"Page1", "Page2", "Page3"}
                      : std::vector<std::string>{"Sheet1", "Sheet2", "Sheet3"},
                    w ? 2 : 1, false);
         },
         {},
         {}},
        {"a page control of the frame kind: the active page by index",
         "TExPageControl",
         [](TForm&, TComponent& x, bool w) {
             Sheets(x,
                    w ? std::vector<std::string>{"Page1", "Page2", "Page3"}
                      : std::vector<std::string>{"Sheet1", "Sheet2", "Sheet3"},
                    w ? 2 : 1, true);
         },
         {},
         {}},
        {"a grid: its counts and the fixed rows and columns within them",
         "TExStringGrid",
         nullptr,
         {{"ColCount", "5"}, {"RowCount", "6"}, {"FixedCols", "1"}, {"DefaultColWidth", "40"}},
         {{"ColCount", "9"}, {"RowCount", "12"}, {"FixedCols", "3"}, {"FixedRows", "2"}, {"DefaultColWidth", "30"}}},
        {"an axis tool: its axis by its place, and whether it is active",
         "TChartCustomToolAxis",
         OnACustomAxis,
         {},
         {{"Active", "False"}}},
    };
}

// Also where nothing stands in for the component: the page control of the frame kind keeps
// its active page and the order of its sheets.
TEST(StreamRefusalCases, ARefusedReadGivesBackSettingsOneSetterChangesInAnother) { RunRefusals(SetterCases()); }

TEST(StreamRefusalCases, ARefusedReadGivesBackListsItGrewOrCut)
{
    RunRefusals({
        {"a list box's items grown", "TListBox", nullptr, {{"Items", "a|b"}}, {{"Items", "a|b|c|d|e|f|g"}}},
        {"a list box's items cut", "TListBox", nullptr, {{"Items", "a|b|c|d|e"}}, {{"Items", "z"}}},
        {"a combo box's items grown", "TComboBox", nullptr, {{"Items", "a"}}, {{"Items", "a|b|c|d"}}},
        {"a status bar's panels grown",
         "TStatusBar",
         [](TForm&, TComponent& x, bool w) {
             auto& bar = dynamic_cast<TStatusBar&>(x);
             for (int i = 0; i < (w ? 5 : 2); ++i) {
                 TStatusPanel* p = bar.Panels().Add();
                 p->SetText((w ? "written " : "panel ") + std::to_string(i));
                 p->SetWidth(w ? 40 + i : 70);
             }
         },
         {{"SimplePanel", "False"}},
         {{"SimplePanel", "False"}, {"SizeGrip", "False"}}},
        {"a chart's custom axes grown", "TChart", CustomAxes, {}, {}},
    });
}

// A part that a nil in the stream removes (a shadow, the marks' callout), then the read
// refused: the part is there again with the settings it had.
// Settings that follow others in more classes: an edit's attached label placed by its caption,
// margin and font; a spin edit's text beside its kind and value; the marks' callout of bar and
// pie series; a chart's axis depth; a combo box's item height by its style; a grid's column
// widths by its count. Settings that derive their value until given one: a combo box's item
// height by its font, a flat combo box's drop-down width by its width, an edit's font, colour
// and hints by its parent's.
std::vector<RefusalCase> FollowerCases()
{
    const auto widths = [](TForm&, TComponent& x, bool w) {
        auto& g = dynamic_cast<grid::TExStringGrid&>(x);
        g.SetColCountEx(w ? 4 : 6);
        for (int i = 0; i < (w ? 4 : 6); ++i) g.SetColWidths(i, w ? 20 + i : 50 + 3 * i);
    };
    return {
        {"an edit's attached label",
         "TExEdit",
         nullptr,
         {{"LabelCaption", "Name"}, {"LabelPosition", "lpLeftCenter"}, {"LabelMargin", "4"}},
         {{"LabelCaption", "A much longer name"},
          {"LabelPosition", "lpLeftTop"},
          {"LabelMargin", "10"},
          {"LabelFont.Size", "14"}}},
        {"a spin edit's text beside its kind and value",
         "TGrdSpinEdit",
         nullptr,
         {{"SpinType", "sptFloat"}, {"FloatValue", "1.25"}, {"Text", "Wq"}},
         {{"SpinType", "sptNormal"}, {"Value", "7"}}},
        {"a bar series' marks and their callout",
         "TBarSeries",
         OnAChart,
         {{"Marks.Callout.Brush.Style", "bsClear"}, {"Marks.Visible", "True"}},
         {{"Marks.Transparent", "True"}, {"Marks.Callout.Brush.Style", "bsSolid"}, {"Title", "CHANGED"}},
         {Damage::CutShort}},
        {"a pie series' marks and their callout",
         "TPieSeries",
         OnAChart,
         {{"Marks.Callout.Brush.Style", "bsClear"}},
         {{"Marks.Transparent", "True"}, {"Marks.Callout.Brush.Style", "bsSolid"}, {"Title", "CHANGED"}},
         {Damage::CutShort}},
        {"a chart's axis depth and its 3D view",
         "TChart",
         nullptr,
         {{"BottomAxis.ZPosition", "0"}, {"View3D", "True"}},
         {{"View3D", "False"}, {"Chart3DPercent", "40"}, {"BottomAxis.ZPosition", "0.5"}}},
        {"a combo box's item height by its style, and by its font where it was given none",
         "TComboBox",
         nullptr,
         {{"Items", "a|b"}},
         {{"Style", "csOwnerDrawFixed"}, {"ItemHeight", "30"}, {"Items", "x|y|z"}},
         {Damage::CutShort, Damage::NoSuchSetting},
         false,
         false,
         [](TComponent& x) { Put(x, "Font.Size", "20"); }},
        {"a flat combo box's drop-down width by its width where it was given none",
         "TComboFlat",
         nullptr,
         {{"Items", "a|b"}},
         {{"DropDownWidth", "420"}, {"Items", "x|y|z"}},
         {Damage::CutShort, Damage::NoSuchSetting},
         false,
         false,
         [](TComponent& x) { Put(x, "Width", "120"); }},
        {"an edit's font by its parent's",
         "TEdit",
         [](TForm& f, TComponent&, bool) { Put(f, "Font.Size", "11"); },
         {{"Text", "old"}},
         {{"Font.Size", "20"}, {"Font.Name", "Courier New"}, {"Text", "new"}},
         {Damage::CutShort, Damage::NoSuchSetting},
         false,
         false,
         [](TComponent& x) { Put(*dynamic_cast<TControl&>(x).Parent(), "Font.Size", "15"); }},
        {"an edit's colour by its parent's",
         "TEdit",
         [](TForm& f, TComponent&, bool) { Put(f, "Color", std::to_string(0x00C0A080)); },
         {{"ParentColor", "True"}},
         {{"Color", std::to_string(0x00123456)}, {"Text", "new"}},
         {Damage::CutShort, Damage::NoSuchSetting},
         false,
         false,
         [](TComponent& x) { Put(*dynamic_cast<TControl&>(x).Parent(), "Color", std::to_string(0x00405060)); }},
        {"an edit's hints shown by its parent's",
         "TEdit",
         nullptr,
         {},
         {{"ShowHint", "True"}, {"Text", "new"}},
         {Damage::CutShort, Damage::NoSuchSetting},
         false,
         false,
         [](TComponent& x) { Put(*dynamic_cast<TControl&>(x).Parent(), "ShowHint", "True"); }},
        {"a grid's column widths by its count",
         "TExStringGrid",
         widths,
         {},
         {}},
    };
}

// Each read given back whether the registered class or the read itself is the check; a
// setting that followed another (a font, a width, its parent's) follows it again.
TEST(StreamRefusalCases, ARefusedReadGivesBackSettingsThatFollowOthers) { RunRefusals(FollowerCases()); }

std::vector<RefusalCase> NilCases()
{
    return {
        {"a chart's title and legend shadows",
         "TChart",
         nullptr,
         {{"Title.Shadow.Color", "0x123456"}, {"Title.Shadow.HorizSize", "5"}, {"Legend.Shadow.VertSize", "7"}},
         {{"Title.Shadow", "nil"}, {"Legend.Shadow", "nil"}, {"Title.Text", "written"}}},
        {"a series' marks shadow and callout, refused by its Loaded",
         "TLineSeries",
         OnAChart,
         {{"Title", "T0"}, {"Marks.Shadow.Color", "0x123456"}, {"Marks.Callout.Length", "12"}},
         {{"Title", "CHANGED"}, {"Marks.Shadow", "nil"}, {"Marks.Callout", "nil"}},
         {Damage::OwnDataSource}},
        {"a series' marks shadow and callout, cut short",
         "TLineSeries",
         OnAChart,
         {{"Title", "T0"}, {"Marks.Shadow.Color", "0x123456"}, {"Marks.Callout.Length", "12"}},
         {{"Title", "CHANGED"}, {"Marks.Shadow", "nil"}, {"Marks.Callout", "nil"}},
         {Damage::CutShort}},
    };
}

// A part that a nil in the stream removes (a shadow, the marks' callout), then the read
// refused: the part is there again with the settings it had, also where the read reaches the
// component (a series' Loaded refusing, a class nothing stands in for).
TEST(StreamRefusalCases, APartANilRemovedComesBackWithItsSettings) { RunRefusals(NilCases()); }

// Chart1 with two custom axes, S1 on one or both, read from the chart's stream made otherwise
// (three axes, other settings) and refused: S1 stands on the same axes, which keep their
// settings, and the form writes as before. Read whole, the axes S1 stood on go.
TEST(StreamRefusalCases, AChartRefusedKeepsItsSeriesOnTheirCustomAxes)
{
    struct Case {
        const char* what;
        int horiz, vert;  // the custom axis S1 is on, -1: none
        bool unlisted;
    };
    const Case cases[] = {
        {"S1 on the second custom vertical axis", -1, 1, false},
        {"S1 on custom axes both ways", 0, 1, false},
        {"S1 on custom axes both ways, a chart nothing stands in for", 0, 1, true},
    };
    for (const Case& k : cases)
        [&] {
            SCOPED_TRACE(k.what);
            const auto make = [&](TForm& f) -> chart::TChart* {
                auto* c =
                    dynamic_cast<chart::TChart*>((k.unlisted ? Unlisted().at("TChart") : sweep::Factory("TChart"))(&f));
                c->SetName("Chart1");
                c->SetParent(&f);
                c->SetBounds(0, 0, 300, 200);
                return c;
            };
            std::string bytes;
            {
                auto other = NewForm("Other");
                chart::TChart* c = make(*other);
                CustomAxes(*other, *c, true);
                Put(*c, "Title.Text", "other");
                bytes = Write(*c);
            }
            auto form = NewForm();
            chart::TChart* c = make(*form);
            CustomAxes(*form, *c, false);
            chart::TChartAxis* axes[] = {c->CustomAxes().Get(0), c->CustomAxes().Get(1)};
            auto* s = new chart::TLineSeries(form.get());
            s->SetName("S1");
            s->SetParentChart(c);
            s->AddXY(1, 2);
            if (k.horiz >= 0) s->SetCustomHorizAxis(axes[k.horiz]);
            if (k.vert >= 0) s->SetCustomVertAxis(axes[k.vert]);
            Deep(*form);
            const std::string before = Deep(*form);
            EXPECT_NE(ReadInto(bytes.substr(0, bytes.size() - 1), c), "taken");
            ASSERT_EQ(c->CustomAxes().Count(), 2);
            EXPECT_EQ(c->CustomAxes().Get(0), axes[0]);
            EXPECT_EQ(c->CustomAxes().Get(1), axes[1]);
            EXPECT_EQ(s->CustomHorizAxis(), k.horiz >= 0 ? axes[k.horiz] : nullptr);
            EXPECT_EQ(s->CustomVertAxis(), k.vert >= 0 ? axes[k.vert] : nullptr);
            const std::string after = Deep(*form);
            EXPECT_TRUE(after == before) << FirstDifference(before, after);
            // The stream whole: the chart holds the axes read, and S1 lets go of those it replaced.
            EXPECT_EQ(ReadInto(bytes, c), "taken");
            EXPECT_EQ(c->CustomAxes().Count(), 3);
            EXPECT_EQ(s->CustomHorizAxis(), nullptr);
            EXPECT_EQ(s->CustomVertAxis(), nullptr);
            EXPECT_NE(Deep(*form), before);
        }();
}

// ---------------------------------------------------------------- a mask edit's length

namespace {

struct MaskCase {
    const char* cls;
    const char* mask;
    int maxLength;
    bool open;  // not met by the present code
};

// A mask edit given a mask and then a length of its own (0 among them): written in a form and
// read as a new one, the mask and the length are as set, and the form read writes the same
// bytes.
void RunMaskCases(bool open)
{
    const MaskCase cases[] = {
        {"TMaskEdit", "00000;1;_", 3, false},  {"TMaskEdit", "00000;1;_", 12, false},
        {"TMaskEdit", "00000;1;_", 5, false},  {"TExMaskEdit", "LL-00;1;_", 5, false},
        {"TMaskEdit", "0;1;_", 0, true},       {"TMaskEdit", "00000;1;_", 0, true},
        {"TExMaskEdit", "LL-00;1;_", 0, true}, {"TExMaskEdit", "LL-00;1;_", 2, true},
        {"TExMaskEdit", "LL-00;1;_", 9, true},
    };
    for (const MaskCase& k : cases)
        [&] {
            if (k.open != open) return;
            SCOPED_TRACE(std::string(k.cls) + " mask " + k.mask + " MaxLength " + std::to_string(k.maxLength));
            auto form = NewForm();
            TComponent* e = sweep::Factory(k.cls)(form.get());
            e->SetName("Edit1");
            dynamic_cast<TControl*>(e)->SetParent(form.get());
            Put(*e, "EditMask", k.mask);
            Put(*e, "MaxLength", std::to_string(k.maxLength));
            ASSERT_EQ(pubtest::ValueAt(*e, "MaxLength"), std::to_string(k.maxLength));
            const std::string bytes = Write(*form);
            std::string why;
            std::unique_ptr<TComponent> back = ReadNew(bytes, why);
            ASSERT_NE(back, nullptr) << "refused: " << why;
            TComponent* re = back->FindComponent("Edit1");
            ASSERT_NE(re, nullptr);
            EXPECT_EQ(Shown(*re, "EditMask"), Shown(*e, "EditMask"));
            EXPECT_EQ(pubtest::ValueAt(*re, "MaxLength"), std::to_string(k.maxLength));
            const std::string again = Write(*back);
            EXPECT_TRUE(again == bytes) << FirstDifference(bytes, again);
        }();
}

}  // namespace

TEST(StreamRefusalCases, AMaskEditsLengthSetAfterItsMaskTravelsAsSet) { RunMaskCases(false); }

// The same with the lengths 0 and 2 a mask would change.
TEST(StreamRefusalCases, AMaskEditsLengthSetBeforeOrAfterItsMaskTravelsAsSet) { RunMaskCases(true); }

// ---------------------------------------------------------------- themed settings

// A component that follows the theme given a colour or style of its own after AutoThemeAdapt:
// read into a component of its class that stands following the theme, and read as a new
// form, the setting is the value set; two trips write the same bytes.
TEST(StreamRefusalCases, ASettingGivenAThemedComponentTravelsAsSet)
{
    const struct {
        const char* cls;
        const char* setting;
        std::int64_t value;
    } cases[] = {
        {"TExTextColorSelector", "ColorTo", 0x00654321},     {"TExTextColorSelector", "ColorSelectedTo", 0x00654321},
        {"TExTextColorSelector", "BorderColor", 0x00654321}, {"TExTextColorSelector", "ColorTo", clNone},
        {"TExColorSelector", "ColorHotTo", 0x00654321},      {"TExTableSelector", "ColorTo", 0x00654321},
        {"TExMenuOfficeStyler", "Style", frame::osOfficeXP}, {"TExMenuOfficeStyler", "Style", frame::osOffice2003Blue},
    };
    for (const auto& k : cases)
        [&] {
            SCOPED_TRACE(std::string(k.cls) + "." + k.setting + " = " + std::to_string(k.value));
            const auto place = [&](TForm& f) {
                TComponent* c = sweep::Factory(k.cls)(&f);
                c->SetName("Themed1");
                if (auto* w = dynamic_cast<TControl*>(c)) {
                    w->SetParent(&f);
                    w->SetBounds(8, 8, 100, 24);
                }
                pubtest::SetAt(*c, "AutoThemeAdapt", 1);
                return c;
            };
            auto form = NewForm();
            TComponent* c = place(*form);
            ASSERT_TRUE(pubtest::SetAt(*c, k.setting, k.value));
            ASSERT_EQ(pubtest::ValueAt(*c, k.setting), std::to_string(k.value));
            const std::string own = Write(*c);
            const std::string bytes = Write(*form);
            {
                SCOPED_TRACE("into one that stands following the theme");
                auto standing = NewForm();
                TComponent* into = place(*standing);
                EXPECT_EQ(ReadInto(own, into), "taken");
                EXPECT_EQ(pubtest::ValueAt(*into, k.setting), std::to_string(k.value));
            }
            ExpectReadsBackWith(bytes, "Themed1", k.setting, k.value);
        }();
}
