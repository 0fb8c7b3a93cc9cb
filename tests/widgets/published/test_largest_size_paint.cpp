// Controls given the largest size their setters take paint what shows: the pictures made for
// a paint in a window of a fixed size (windows' backing images, buffers) stay within a fixed
// multiple of those made for the same control at its usual size. Pixels made are counted,
// not seconds.
//
// The settings come from the registry (and the plot and the flat lists, which are not
// streamed): every integer setting of every control whose setter takes 1,000,000, the largest
// value a size setter takes; and the panel's sizes under each shade of its caption.
// They paint in a process of this binary started afresh whose address space is bounded, so
// that a picture that follows the unseen size fails that case alone (the process is started
// again from the next case). The normal run takes every fourth such
// setting and the cases named below; KORVELO_LARGEST_SIZES=all takes every one, and
// KORVELO_LARGEST_SIZE_CASE="TExMemo Width" that one alone (by hand; see tests/README.md).
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "PublishedWalk.h"
#include "platform/TestRig.h"
#include "platform/controls/Controls.h"
#include "platform/forms/Forms.h"
#include "widgets/chart/SeeThroughChart.h"
#include "widgets/flat/FlatCheckListBox.h"
#include "widgets/flat/FlatListBox.h"
#include "widgets/frame/ExPageControl.h"
#include "widgets/frame/ExPanel.h"
#include "widgets/plot/PlotGraph.h"

using namespace platform;

namespace {

constexpr int kLargest = 1000000;
constexpr int kFormW = 400, kFormH = 300;

struct Painted {
    long long pixels = 0;  // pictures made from the form's showing to its last paint
    int width = 0, height = 0;
};

// What a class shows before its sizes are set: parts whose pictures may follow the size.
using Look = std::function<void(TControl&)>;

void ChartSeeThrough(TControl& c) { charttest::SeeThrough(dynamic_cast<chart::TChart&>(c)); }

void PlotGradient(TControl& c)
{
    auto& g = dynamic_cast<plot::TPlotGraph&>(c);
    g.SetBgStyle(plot::bgsLineVert);
    g.SetColorBg2(clNavy);
}

// Sheets whose tabs are drawn from pictures stretched along them.
void PagesWithTabPictures(TControl& c)
{
    auto& pc = dynamic_cast<frame::TExPageControl&>(c);
    for (const char* caption : {"Hull", "Frames"}) {
        auto* s = new frame::TExTabSheet(pc.Owner());
        s->SetCaption(caption);
        s->SetExPageControl(&pc);
    }
    TBitmap back(20, 16), active(20, 16);
    back.Canvas()->Brush().SetColor(clTeal);
    back.Canvas()->FillRect(Rect(0, 0, 20, 16));
    active.Canvas()->Brush().SetColor(clYellow);
    active.Canvas()->FillRect(Rect(0, 0, 20, 16));
    pc.SetTabBackGround(&back);
    pc.SetTabBackGroundActive(&active);
    pc.Loaded();
}

// Rows enough to fill whatever shows.
void ManyRows(TControl& c)
{
    base::TStrings& items = dynamic_cast<flat::TFlatRowList&>(c).Items();
    for (int i = 0; i < 200; ++i) items.Add("row " + std::to_string(i));
}

// The shades of a panel's caption, each a case of its own: "TExPanel/<shade>".
const std::vector<std::string> kShades = {
    "stNormal",  "stNoise",     "stDiagShade", "stHShade",      "stVShade",         "stHBump",
    "stVBump",   "stSoftBump",  "stHardBump",  "stLMetal",      "stRMetal",         "stIRadial",
    "stORadial", "stHShadeInv", "stVShadeInv", "stXPCaption",   "stBitmap",         "stBitmapRStretch",
    "stBitmapLStretch"};

std::string ShadeOf(const std::string& cls)
{
    const std::size_t slash = cls.find('/');
    return slash == std::string::npos ? std::string() : cls.substr(slash + 1);
}

Look LookOf(const std::string& cls)
{
    if (const std::string shade = ShadeOf(cls); !shade.empty())
        return [shade](TControl& c) {
            auto& p = dynamic_cast<frame::TCustomExPanel&>(c);
            TBitmap picture(30, 20);
            picture.Canvas()->Brush().SetColor(clTeal);
            picture.Canvas()->FillRect(Rect(0, 0, 30, 20));
            p.Caption().SetBackground(&picture);
            p.Caption().SetVisible(true);
            p.Caption().SetShadeType(frame::TShadeType(
                std::find(kShades.begin(), kShades.end(), shade) - kShades.begin()));
        };
    if (cls == "TFlatListBox" || cls == "TFlatCheckListBox") return ManyRows;
    if (cls == "TExPageControl") return PagesWithTabPictures;
    if (cls == "TChart" || cls == "TDBChart") return ChartSeeThrough;
    if (cls == "TPlotGraph") return PlotGradient;
    return [](TControl&) {};
}

// A control of the class, owned by `owner`: from the registry, or the plot.
TComponent* Make(const std::string& cls, TComponent* owner)
{
    if (cls == "TPlotGraph") return new plot::TPlotGraph(owner);
    if (cls == "TFlatListBox") return new flat::TFlatListBox(owner);
    if (cls == "TFlatCheckListBox") return new flat::TFlatCheckListBox(owner);
    if (!ShadeOf(cls).empty()) return new frame::TExPanel(owner);
    return FindClass(cls)(owner);
}

// The control in a shown form of a fixed size, with the setting at `value` (none: as made).
Painted PaintIn(const std::string& cls, const std::string& path, const std::int64_t* value)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, kFormW, kFormH);
    TComponent* made = Make(cls, form.get());
    auto* c = dynamic_cast<TControl*>(made);
    EXPECT_TRUE(c) << cls;
    if (!c) return {};
    c->SetParent(form.get());
    c->SetBounds(10, 10, 200, 150);
    LookOf(cls)(*c);
    if (value) {
        EXPECT_TRUE(pubtest::SetAt(*c, path, *value)) << cls << " " << path;
    }
    const long long before = PicturePixelsMade();
    form->Show();
    Application->ProcessMessages();
    form->Repaint();
    Application->ProcessMessages();
    std::unique_ptr<TBitmap> shot = GrabWindow(form.get());
    EXPECT_EQ(shot->Width(), form->Width());
    Painted p{PicturePixelsMade() - before, c->Width(), c->Height()};
    form->Hide();
    return p;
}

// The classes registered that make a control on a form, the plot, the flat lists and the
// panel under each shade.
std::vector<std::string> ControlClasses()
{
    std::vector<std::string> out{"TPlotGraph", "TFlatListBox", "TFlatCheckListBox"};
    for (const std::string& shade : kShades) out.push_back("TExPanel/" + shade);
    for (const std::string& cls : RegisteredClassNames()) {
        try {
            TForm form(nullptr);
            TComponent* c = FindClass(cls)(&form);
            if (dynamic_cast<TControl*>(c) && !dynamic_cast<TCustomForm*>(c)) out.push_back(cls);
        } catch (const std::exception&) {
            // made only with an owner of its kind
        }
    }
    return out;
}

// Whether the setting of a fresh control on a form, set to v, reads v back.
bool Takes(const std::string& cls, const std::string& path, std::int64_t v)
{
    TForm form(nullptr);
    auto* c = dynamic_cast<TControl*>(Make(cls, &form));
    try {
        if (!pubtest::SetAt(*c, path, v)) return false;
    } catch (const std::exception&) {
        return false;
    }
    const std::string back = pubtest::ValueAt(*c, path);
    // The flat lists snap their height to whole rows: a value within a row of v is v.
    if ((cls == "TFlatListBox" || cls == "TFlatCheckListBox") && path == "Height")
        return std::abs(std::stoll(back) - v) < 100;
    return back == std::to_string(v);
}

// The settings of a class whose setter takes the largest size.
std::vector<std::string> SizeSettings(const std::string& cls)
{
    std::vector<pubtest::IntSetting> all;
    {
        TForm form(nullptr);
        std::set<TPersistent*> seen;
        pubtest::Integers(*Make(cls, &form), "", all, seen);
    }
    std::vector<std::string> out;
    const bool shaded = !ShadeOf(cls).empty();
    for (const pubtest::IntSetting& s : all)
        if (shaded && s.path != "Width" && s.path != "Height" && s.path != "Caption.Height") continue;
        else if (s.hi >= kLargest && Takes(cls, s.path, kLargest))
            out.push_back(s.path);
    return out;
}

// Named by the fault they showed: run in the normal run whatever the sample.
const std::set<std::string> kNamed = {
    "TChart Width",           "TChart Height",          "TExPanel Constraints.MinWidth", "TExPanel Caption.Height",
    "TPlotGraph Width",       "TPlotGraph Height",      "TExEditBtn ButtonWidth",        "TExMemo Gutter.GutterWidth",
    "TExMemo Width",          "TPanel Constraints.MinWidth", "TExPageControl Width",     "TExPageControl Height",
    "TExPageControl TabMargin.LeftMargin", "TExStringGrid GridLineWidth",
    "TFlatListBox Height",    "TFlatCheckListBox Height", "TExPanel/stHardBump Caption.Height",
};

bool TakeAll()
{
    const char* v = std::getenv("KORVELO_LARGEST_SIZES");
    return v && std::string(v) == "all";
}

// The address space the cases may grow by: far below what a picture of the largest size takes.
constexpr long long kRoom = 1536LL << 20;

void BoundAddressSpace()
{
    long long pages = 0;
    if (std::ifstream statm("/proc/self/statm"); !(statm >> pages)) return;
    const rlim_t cap = rlim_t(pages * 4096 + kRoom);
    struct rlimit lim {cap, cap};
    ::setrlimit(RLIMIT_AS, &lim);
}

constexpr const char* kDirVar = "KORVELO_LARGEST_SIZE_DIR";
constexpr const char* kTest = "LargestSizePaint.EverySizeSettingAtTheLargestValuePaintsWhatShows";

struct Case {
    std::string cls, path;
};

// In a process of this binary started afresh (forked children would share the toolkit's
// drawing threads, which are not there): the cases from the one in `from` on, each with an
// alarm as its hang guard, `at` naming the case under way and `results` what each made.
void RunCases(const std::string& dir)
{
    std::vector<Case> cases;
    {
        std::ifstream in(dir + "/cases");
        for (std::string cls, path; std::getline(in, cls, '\t') && std::getline(in, path);) cases.push_back({cls, path});
    }
    std::size_t from = 0;
    std::ifstream(dir + "/from") >> from;
    BoundAddressSpace();
    std::ofstream results(dir + "/results", std::ios::app);
    std::string usualOf;
    Painted usual;
    for (std::size_t i = from; i < cases.size(); ++i) {
        std::ofstream(dir + "/at") << i;
        ::alarm(60);
        const Case& k = cases[i];
        if (usualOf != k.cls) usual = PaintIn(k.cls, "", nullptr), usualOf = k.cls;
        const std::int64_t v = kLargest;
        const Painted large = PaintIn(k.cls, k.path, &v);
        ::alarm(0);
        results << i << " " << usual.pixels << " " << large.pixels << " " << large.width << " " << large.height
                << std::endl;
    }
}

TEST(LargestSizePaint, EverySizeSettingAtTheLargestValuePaintsWhatShows)
{
    EnsurePlatform();
    if (const char* dir = std::getenv(kDirVar)) {
        RunCases(dir);
        return;
    }
    const bool all = TakeAll();
    const char* only = std::getenv("KORVELO_LARGEST_SIZE_CASE");
    std::vector<Case> cases;
    int settings = 0;
    for (const std::string& cls : ControlClasses())
        for (const std::string& path : SizeSettings(cls)) {
            const std::string name = cls + " " + path;
            const bool take = only ? name == only : all || settings % 4 == 0 || kNamed.count(name);
            ++settings;
            if (take) cases.push_back({cls, path});
        }
    testsupport::TempDir dir("largest-size-paint");
    {
        std::ofstream out(dir.file("cases"));
        for (const Case& k : cases) out << k.cls << "\t" << k.path << "\n";
    }
    // A process that ends inside a case fails that case; the next goes on from the one after.
    std::vector<std::string> problems;
    for (std::size_t from = 0; from < cases.size();) {
        pubtest::Save(dir.file("from"), std::to_string(from));
        pubtest::Save(dir.file("at"), std::to_string(from));
        testsupport::RunTestInChild(kTest, std::string(kDirVar) + "=" + dir.str());
        std::size_t done = from, at = from;
        {
            std::ifstream in(dir.file("results"));
            for (std::string line; std::getline(in, line);) done = std::max(done, std::size_t(std::stoul(line)) + 1);
        }
        std::ifstream(dir.file("at")) >> at;
        if (done >= cases.size()) break;
        problems.push_back(cases[at].cls + " " + cases[at].path + ": the process ended inside the case");
        from = at + 1;
    }
    std::ifstream in(dir.file("results"));
    for (std::size_t i; in >> i;) {
        long long usual = 0, large = 0;
        int w = 0, h = 0;
        in >> usual >> large >> w >> h;
        const std::string name = cases[i].cls + " " + cases[i].path;
        // The grab of the form counts once in each.
        const bool ok = large <= 3 * usual + 2LL * kFormW * kFormH;
        std::printf("LARGESTSIZE | %s | %lld pixels made at the usual size | %lld at %d x %d%s\n", name.c_str(), usual,
                    large, w, h, ok ? "" : " | too many");
        if (!ok) problems.push_back(name + ": usual " + std::to_string(usual) + ", largest " + std::to_string(large));
    }
    std::printf("LARGESTSIZE | %zu cases of %d size settings\n", cases.size(), settings);
    EXPECT_FALSE(cases.empty());
    EXPECT_TRUE(problems.empty()) << pubtest::Listed(problems);
}

}  // namespace
