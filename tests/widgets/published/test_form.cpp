// A form of the program's kind written as one tree: a panel holding an edit, a grid and a
// chart with its series, a page control with its pages, a menu and a panel styler; and a
// window with a menu bar, its items and sub-items, and a pop-up menu. Another process reads
// each and reports each component's class, parent and settings, and the menus' items in
// order; the components that a form's reading fixes up afterwards show it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "PublishedWalk.h"
#include "platform/TestRig.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Menus.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/ImageList.h"
#include "widgets/chart/Chart.h"
#include "widgets/chart/ChartLineSeries.h"
#include "widgets/chart/ChartMarks.h"
#include "widgets/edit/ExEdit.h"
#include "widgets/frame/ExMenuStylers.h"
#include "widgets/frame/ExMenus.h"
#include "widgets/frame/ExPageControl.h"
#include "widgets/frame/ExPanel.h"
#include "widgets/grid/ExGrid.h"

using namespace pubtest;
using platform::TComponent;

namespace {

const char* const kDir = "PUBLISHED_FORM_DIR";

// Each owned component's settings ("Name/path"), its class and its parent ("Name/.parent").
std::map<std::string, std::string> Tree(TComponent& form)
{
    std::map<std::string, std::string> m;
    for (int i = 0; i < form.ComponentCount(); ++i) {
        TComponent* c = form.Components(i);
        if (c->Name().empty()) continue;
        for (const auto& [k, v] : Snapshot(*c)) m[c->Name() + "/" + k] = v;
        m[c->Name() + "/.class"] = c->ClassName();
        if (auto* ctl = dynamic_cast<platform::TControl*>(c))
            m[c->Name() + "/.parent"] = ctl->Parent() ? ctl->Parent()->Name() : "none";
    }
    if (auto* chart = dynamic_cast<chart::TChart*>(form.FindComponent("Chart1"))) {
        m["Chart1/.series"] = std::to_string(chart->SeriesCount());
        if (chart->SeriesCount() > 0) {
            chart::TChartSeries* s = chart->SeriesList()[0];
            m["Chart1/.series0"] = s->Name();
            std::string pts;
            for (int i = 0; i < s->Count(); ++i)
                pts += std::to_string(s->XValues()[i]) + "," + std::to_string(s->YValues()[i]) + ";";
            m["Chart1/.points"] = pts;
        }
    }
    if (auto* pc = dynamic_cast<frame::TExPageControl*>(form.FindComponent("Pages1")))
        m["Pages1/.active"] = pc->ActivePage() ? pc->ActivePage()->Name() : "none";
    if (auto* p = dynamic_cast<platform::TControl*>(form.FindComponent("Panel1"))) {
        platform::TPopupMenu* menu = platform::GetPopupMenu(p);
        m["Panel1/.menu"] = menu ? menu->Name() : "none";
    }
    m[".owned"] = OwnedNames(form);
    m[".links"] = LinksOutside(form);
    return m;
}

std::unique_ptr<platform::TForm> MakeForm()
{
    auto form = std::make_unique<platform::TForm>(nullptr);
    form->SetName("Form1");
    form->SetBounds(0, 0, 640, 480);
    auto* styler = new frame::TExPanelStyler(form.get());
    styler->SetName("PanelStyler1");
    styler->Settings().Color = platform::TColor(0x112233);
    auto* menu = new platform::TPopupMenu(form.get());
    menu->SetName("PopupMenu1");
    auto* panel = new frame::TExPanel(form.get());
    panel->SetName("Panel1");
    panel->SetParent(form.get());
    panel->SetBounds(8, 8, 600, 300);
    panel->SetText("Hull <b>offsets</b>");
    panel->SetStyler(styler);
    // Given after the styler: reading the form applies the styler's settings again at the end.
    panel->SetColor(platform::TColor(0x445566));
    platform::SetPopupMenu(panel, menu);
    auto* grid = new grid::TExStringGrid(form.get());
    grid->SetName("Grid1");
    grid->SetParent(panel);
    grid->SetBounds(4, 40, 300, 200);
    grid->SetColCountEx(9);
    grid->SetFixedRowsEx(2);
    grid->Bands().SetActive(true);
    grid->ControlLook().SetProgressXP(true);
    // Taken over by the grid's navigation when the form is read.
    grid->SetOptions(grid->Options() | platform::goAlwaysShowEditor);
    auto* edit = new edit::TExEdit(form.get());
    edit->SetName("Edit1");
    edit->SetParent(panel);
    edit->SetBounds(4, 8, 120, 21);
    edit->SetEditType(edit::etFloat);
    edit->SetPrecision(2);
    edit->SetText("3.14");
    edit->SetTabOrder(0);
    auto* chart = new chart::TChart(form.get());
    chart->SetName("Chart1");
    chart->SetParent(panel);
    chart->SetBounds(310, 40, 280, 200);
    auto* series = new chart::TLineSeries(form.get());
    series->SetName("Series1");
    series->SetParentChart(chart);
    for (int i = 0; i < 3; ++i) series->AddXY(i, 1.5 * i);
    series->OwnData = true;  // points of its own, as a form holds them
    series->Marks().Callout();  // made on demand; reading its arrow's settings makes it too
    auto* pages = new frame::TExPageControl(form.get());
    pages->SetName("Pages1");
    pages->SetParent(form.get());
    pages->SetBounds(8, 320, 600, 140);
    for (const char* n : {"Sheet1", "Sheet2"}) {
        auto* sheet = new frame::TExTabSheet(form.get());
        sheet->SetName(n);
        sheet->SetExPageControl(pages);
        sheet->SetText(n);
    }
    pages->SetActivePageIndex(1);
    return form;
}

using Report = std::map<std::string, std::string>;

// The reading process's part of a case: reads the form its parent wrote and saves what report
// makes of it. False in the parent process.
bool ReadAsChild(const std::function<Report(TComponent&)>& report)
{
    const char* dir = std::getenv(kDir);
    if (!dir) return false;
    const std::string base = std::string(dir) + "/form";
    try {
        platform::TMemoryStream m(Load(base + ".stream"));
        std::unique_ptr<TComponent> c(m.ReadComponent(nullptr));
        Save(base + ".got", Join(report(*c)));
    } catch (const std::exception& e) {
        Save(base + ".got", std::string("refused: ") + e.what());
    }
    return true;
}

// The form written, read by another process running test; what that process reported. Each
// component the form owns is written once, as the components that read back.
std::string WrittenAndReadBack(const std::string& test, TComponent& form)
{
    testsupport::TempDir dir("published-form");
    const std::string bytes = Write(form);
    std::vector<std::string> records = WrittenRecords(bytes);
    records.erase(records.begin());
    std::sort(records.begin(), records.end());
    std::string written;
    for (const std::string& n : records) written += n + ";";
    EXPECT_EQ(written, OwnedNames(form)) << "the components written";
    Save(dir.file("form") + ".stream", bytes);
    if (!InChild(test, kDir, dir.str())) return "refused: the reading process failed";
    return Load(dir.file("form") + ".got");
}

// A window with a menu bar, its items and sub-items, and a pop-up menu, as the program's main
// window holds them: captions, short-cuts, check marks, radio groups, states.
std::unique_ptr<platform::TForm> MakeMenuForm()
{
    auto form = std::make_unique<platform::TForm>(nullptr);
    form->SetName("MainForm");
    form->SetBounds(287, 254, 700, 500);
    form->SetText("Korvelo");
    form->Constraints.MinWidth = 700;
    form->Constraints.MinHeight = 500;
    form->Position = platform::poScreenCenter;
    auto* styler = new frame::TExMenuOfficeStyler(form.get());
    styler->SetName("ExMenuOfficeStyler1");
    styler->SetStyle(frame::osOfficeXP);
    // The menus' pictures: a plain one, and two with a colour left out where they are drawn.
    auto* images = new platform::TImageList(form.get());
    images->SetName("FileImageList");
    platform::TBitmap strip(48, 16);
    for (int k = 0; k < 3; ++k) {
        strip.Canvas()->Brush().SetColor(platform::TColor(0x102030 * (k + 1)));
        strip.Canvas()->FillRect(platform::Rect(16 * k, 0, 16 * k + 16, 16));
        strip.Canvas()->Brush().SetColor(platform::TColor(0x00FF00FF));
        strip.Canvas()->FillRect(platform::Rect(16 * k + 4, 4 + k, 16 * k + 12, 12));
    }
    images->Add(&strip);
    images->Delete(2);
    images->Delete(1);
    platform::TBitmap masked(32, 16);
    masked.Canvas()->CopyRect(platform::Rect(0, 0, 32, 16), strip.Canvas(), platform::Rect(16, 0, 48, 16));
    images->AddMasked(&masked, platform::TColor(0x00FF00FF));
    // A menu bar made before the program's: the form shows the one it names.
    auto* spare = new frame::TExMainMenu(form.get());
    spare->SetName("SpareMenu");
    auto* bar = new frame::TExMainMenu(form.get());
    bar->SetName("MainMenu1");
    bar->SetMenuStyler(styler);
    bar->SetForm(form.get());
    bar->SetImages(images);
    struct Spec {
        const char* name;
        const char* caption;
        const char* shortcut;
        int under;  // the index in made of the parent item, -1 for the menu
        bool checked = false, enabled = true, visible = true, radio = false;
        int group = 0;
    };
    const Spec specs[] = {
        {"File1", "&File", "", -1},
        {"N1", "&New", "Ctrl+N", 0},
        {"Open1", "&Open...", "Ctrl+O", 0},
        {"RecentFiles1", "Recent Files", "", 0},
        {"RF01", "- empty -", "", 3, false, false},
        {"RF02", "- empty -", "", 3, false, true, false},
        {"N5", "-", "", 0},
        {"Preferences1", "Preferences...", "F9", 0},
        {"Exit1", "&Exit", "Ctrl+Q", 0},
        {"View1", "View", "", -1},
        {"ShowIndex1", "Show Index", "", 9, true},
        {"Metres1", "Metres", "", 9, true, true, true, true, 2},
        {"Degrees1", "Degrees", "Ctrl+Alt+I", 9, false, true, true, true, 2},
        {"Help2", "&Help", "", -1, false, false},
        {"Help1", "&Help", "F1", 13},
    };
    std::vector<platform::TMenuItem*> made;
    for (const Spec& s : specs) {
        auto* item = new platform::TMenuItem(form.get());
        item->SetName(s.name);
        item->SetCaption(s.caption);
        if (*s.shortcut) item->SetShortCut(platform::TextToShortCut(s.shortcut));
        item->SetRadioItem(s.radio);
        item->SetGroupIndex(s.group);
        item->SetChecked(s.checked);
        item->SetEnabled(s.enabled);
        item->SetVisible(s.visible);
        (s.under < 0 ? bar->Items() : made[std::size_t(s.under)])->Add(item);
        made.push_back(item);
    }
    made[8]->SetDefault(true);
    made[1]->SetImageIndex(0);
    made[2]->SetImageIndex(2);
    form->SetWindowMenu(made[9]);
    auto* popup = new frame::TExPopupMenu(form.get());
    popup->SetName("HullTreePopup");
    popup->SetMenuStyler(styler);
    popup->Alignment = platform::paCenter;
    popup->AutoPopup = false;
    for (const char* c : {"Add Appendage", "Delete Current Appendage", "-", "Add Frame"}) {
        auto* item = new platform::TMenuItem(form.get());
        item->SetName(std::string("Tree") + std::to_string(popup->Items()->Count()));
        item->SetCaption(c);
        popup->Items()->Add(item);
    }
    popup->Items()->Items(1)->SetEnabled(false);
    popup->SetImages(images);
    popup->Items()->Items(0)->SetImageIndex(1);
    auto* panel = new frame::TExPanel(form.get());
    panel->SetName("HydroPanel");
    panel->SetParent(form.get());
    panel->SetBounds(0, 400, 700, 60);
    platform::SetPopupMenu(panel, popup);
    auto* edit = new edit::TExEdit(form.get());
    edit->SetName("TrimEdit");
    edit->SetParent(panel);
    edit->SetBounds(100, 8, 80, 21);
    return form;
}

// Each menu's items in order, by their place ("MainMenu1/0/3/1"), with their settings; the
// window's own settings, the menu it shows, its window menu, its controls in order with their
// parents, and which styler each menu draws with.
Report MenuTree(TComponent& root)
{
    Report m;
    auto& form = dynamic_cast<platform::TCustomForm&>(root);
    for (const auto& [k, v] : Snapshot(form)) m["MainForm/" + k] = v;
    platform::TMainMenu* shown = platform::FormMenu(&form);
    m["MainForm/.menu"] = shown ? shown->Name() : "none";
    m["MainForm/.windowMenu"] = form.WindowMenu() ? form.WindowMenu()->Name() : "none";
    std::function<void(platform::TMenuItem*, const std::string&)> items = [&](platform::TMenuItem* parent,
                                                                             const std::string& at) {
        m[at + "/.count"] = std::to_string(parent->Count());
        for (int i = 0; i < parent->Count(); ++i) {
            platform::TMenuItem* item = parent->Items(i);
            const std::string path = at + "/" + std::to_string(i);
            m[path] = item->Name();
            for (const auto& [k, v] : Snapshot(*item)) m[path + "." + k] = v;
            items(item, path);
        }
    };
    int styled = 0;
    for (int i = 0; i < form.ComponentCount(); ++i) {
        TComponent* c = form.Components(i);
        if (auto* menu = dynamic_cast<platform::TMenu*>(c)) {
            items(menu->Items(), c->Name());
            for (const auto& [k, v] : Snapshot(*menu)) m[c->Name() + "/" + k] = v;
            auto* link = dynamic_cast<frame::TExMenuLink*>(c);
            m[c->Name() + "/.styler"] = link && link->MenuStyler() ? link->MenuStyler()->Name() : "none";
        }
        if (auto* control = dynamic_cast<platform::TControl*>(c); control && !c->Name().empty())
            m[c->Name() + "/.parent"] = control->Parent() ? control->Parent()->Name() : "none";
        if (c->Name() == "ExMenuOfficeStyler1")
            for (const auto& [k, v] : Snapshot(*c)) m[c->Name() + "/" + k] = v;
        if (dynamic_cast<frame::TCustomExMenuStyler*>(c)) ++styled;
    }
    m["MainForm/.stylers"] = std::to_string(styled);
    // Each picture of the image list drawn on a grey ground, pixel by pixel.
    if (auto* images = dynamic_cast<platform::TImageList*>(form.FindComponent("FileImageList"))) {
        m["FileImageList/.count"] = std::to_string(images->Count());
        for (int k = 0; k < images->Count(); ++k) {
            platform::TBitmap b(images->Width(), images->Height());
            b.Canvas()->Brush().SetColor(platform::TColor(0x808080));
            b.Canvas()->FillRect(platform::Rect(0, 0, b.Width(), b.Height()));
            images->Draw(b.Canvas(), 0, 0, k);
            std::string pixels;
            for (int y = 0; y < b.Height(); ++y)
                for (int x = 0; x < b.Width(); ++x) pixels += std::to_string(b.ScanLine(y)[x] & 0xFFFFFF) + ",";
            m["FileImageList/" + std::to_string(k)] = pixels;
        }
    }
    // Its controls in order; its own inner windows (the menu bar, the styler's notifier) by class.
    std::string controls;
    std::multiset<std::string> inner;
    for (int i = 0; i < form.ControlCount(); ++i) {
        platform::TControl* c = form.Controls(i);
        if (c->Name().empty()) inner.insert(c->ClassName());
        else controls += c->Name() + ";";
    }
    m["MainForm/.controls"] = controls;
    for (const std::string& c : inner) m["MainForm/.inner"] += c + ";";
    if (auto* panel = dynamic_cast<platform::TControl*>(form.FindComponent("HydroPanel"))) {
        platform::TPopupMenu* menu = platform::GetPopupMenu(panel);
        m["HydroPanel/.menu"] = menu ? menu->Name() : "none";
    }
    m[".owned"] = OwnedNames(form);
    m[".links"] = LinksOutside(form);
    return m;
}

// Every key of want read back the same, and nothing more; the named keys first.
void ExpectSame(const Report& want, const Report& got, std::initializer_list<const char*> first)
{
    for (const char* k : first)
        EXPECT_EQ(got.count(k) ? got.at(k) : "(missing)", want.count(k) ? want.at(k) : "(missing)") << k;
    int differ = 0;
    for (const auto& [k, v] : want) {
        const std::string back = got.count(k) ? got.at(k) : "(missing)";
        if (back != v && ++differ <= 40) ADD_FAILURE() << k << ": " << v << " -> " << back;
    }
    for (const auto& [k, v] : got)
        if (!want.count(k)) ADD_FAILURE() << k << ": not in the written form, read as " << v;
}

}  // namespace

TEST(PublishedForm, AWindowWithItsMenuBarAndPopupMenuTravelsToAnotherProcess)
{
    platform::EnsurePlatform();
    if (ReadAsChild(MenuTree)) return;
    std::unique_ptr<platform::TForm> form = MakeMenuForm();
    Report want = MenuTree(*form);
    ASSERT_EQ(want["MainForm/.menu"], "MainMenu1");
    ASSERT_EQ(want["MainMenu1/0/2/1.Visible"], "False");
    ASSERT_EQ(want["MainMenu1/1/2.ShortCut"], std::to_string(platform::TextToShortCut("Ctrl+Alt+I")));
    // The plain picture shows its magenta square; the masked ones show the ground through theirs.
    ASSERT_EQ(want["FileImageList/.count"], "3");
    ASSERT_NE(want["FileImageList/0"].find(std::to_string(0xFF00FF) + ","), std::string::npos);
    ASSERT_EQ(want["FileImageList/1"].find(std::to_string(0xFF00FF) + ","), std::string::npos);
    ASSERT_NE(want["FileImageList/1"].find(std::to_string(0x808080) + ","), std::string::npos);
    ASSERT_NE(want["FileImageList/1"], want["FileImageList/2"]);
    const std::string text =
        WrittenAndReadBack("PublishedForm.AWindowWithItsMenuBarAndPopupMenuTravelsToAnotherProcess", *form);
    ASSERT_EQ(text.rfind("refused: ", 0), std::string::npos) << text;
    const Report got = Parse(text);
    ExpectSame(want, got,
               {".owned", ".links", "MainForm/.menu", "MainForm/.windowMenu", "MainForm/.controls", "MainForm/.inner", "MainForm/.stylers", "MainMenu1/.count",
                "MainMenu1/0/.count", "MainMenu1/0/2/.count", "MainMenu1/0", "MainMenu1/0/1.Caption",
                "MainMenu1/0/1.ShortCut", "MainMenu1/0/2/0.Enabled", "MainMenu1/0/2/1.Visible", "MainMenu1/1/0.Checked",
                "MainMenu1/1/1.Checked", "MainMenu1/1/2.RadioItem", "MainMenu1/1/2.GroupIndex", "MainMenu1/0/5.Default",
                "MainMenu1/2.Enabled", "MainMenu1/.styler", "SpareMenu/.styler", "HullTreePopup/.count",
                "HullTreePopup/1.Enabled", "HullTreePopup/Alignment", "HullTreePopup/AutoPopup", "HullTreePopup/.styler",
                "HydroPanel/.menu", "HydroPanel/.parent", "TrimEdit/.parent", "MainForm/Caption",
                "MainForm/Constraints.MinWidth", "MainForm/Position", "MainMenu1/Images", "HullTreePopup/Images",
                "MainMenu1/0/0.ImageIndex", "FileImageList/.count", "FileImageList/0", "FileImageList/1",
                "FileImageList/2"});
}

TEST(PublishedForm, AFormTravelsAsOneTreeToAnotherProcess)
{
    platform::EnsurePlatform();
    if (ReadAsChild(Tree)) return;
    std::unique_ptr<platform::TForm> form = MakeForm();
    std::map<std::string, std::string> want = Tree(*form);
    ASSERT_EQ(want["Panel1/Color"], std::to_string(0x445566));
    ASSERT_EQ(want["Grid1/Navigation.AlwaysEdit"], "False");
    const std::string text = WrittenAndReadBack("PublishedForm.AFormTravelsAsOneTreeToAnotherProcess", *form);
    ASSERT_EQ(text.rfind("refused: ", 0), std::string::npos) << text;
    const auto got = Parse(text);
    // What reading a form does once every setting is in: the panel takes its styler's
    // settings, the grid's always-shown editor becomes its navigation's.
    want["Panel1/Color"] = std::to_string(0x112233);
    want["Grid1/Navigation.AlwaysEdit"] = "True";
    want["Grid1/Options"] = got.count("Grid1/Options") ? got.at("Grid1/Options") : "?";
    EXPECT_EQ(want["Grid1/Options"].find("goAlwaysShowEditor"), std::string::npos) << want["Grid1/Options"];
    // The pieces a reader cannot miss, named first so that a failure says what went.
    ExpectSame(want, got,
               {".owned", ".links", "Panel1/.parent", "Grid1/.parent", "Edit1/.parent", "Chart1/.parent", "Pages1/.parent", "Sheet2/.parent",
                "Chart1/.series", "Chart1/.series0", "Chart1/.points", "Pages1/.active", "Panel1/.menu", "Edit1/Text",
                "Edit1/TabOrder", "Grid1/ColCount", "Grid1/FixedRows", "Grid1/Bands.Active",
                "Grid1/ControlLook.ProgressXP", "Panel1/Text"});
}
