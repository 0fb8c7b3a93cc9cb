// A form of the program's kind written as one tree: a panel holding an edit, a grid and a
// chart with its series, a page control with its pages, a menu and a panel styler. Another
// process reads it and reports each component's class, parent and settings; the components
// that a form's reading fixes up afterwards show it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "PublishedWalk.h"
#include "platform/TestRig.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Menus.h"
#include "platform/forms/Forms.h"
#include "widgets/chart/Chart.h"
#include "widgets/chart/ChartLineSeries.h"
#include "widgets/chart/ChartMarks.h"
#include "widgets/edit/ExEdit.h"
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

}  // namespace

TEST(PublishedForm, AFormTravelsAsOneTreeToAnotherProcess)
{
    platform::EnsurePlatform();
    if (const char* dir = std::getenv(kDir)) {
        const std::string base = std::string(dir) + "/form";
        try {
            platform::TMemoryStream m(Load(base + ".stream"));
            std::unique_ptr<TComponent> c(m.ReadComponent(nullptr));
            Save(base + ".got", Join(Tree(*c)));
        } catch (const std::exception& e) {
            Save(base + ".got", std::string("refused: ") + e.what());
        }
        return;
    }
    std::unique_ptr<platform::TForm> form = MakeForm();
    std::map<std::string, std::string> want = Tree(*form);
    ASSERT_EQ(want["Panel1/Color"], std::to_string(0x445566));
    ASSERT_EQ(want["Grid1/Navigation.AlwaysEdit"], "False");
    testsupport::TempDir dir("published-form");
    Save(dir.file("form") + ".stream", Write(*form));
    ASSERT_TRUE(InChild("PublishedForm.AFormTravelsAsOneTreeToAnotherProcess", kDir, dir.str()));
    const std::string text = Load(dir.file("form") + ".got");
    ASSERT_EQ(text.rfind("refused: ", 0), std::string::npos) << text;
    const auto got = Parse(text);
    // What reading a form does once every setting is in: the panel takes its styler's
    // settings, the grid's always-shown editor becomes its navigation's.
    want["Panel1/Color"] = std::to_string(0x112233);
    want["Grid1/Navigation.AlwaysEdit"] = "True";
    want["Grid1/Options"] = got.count("Grid1/Options") ? got.at("Grid1/Options") : "?";
    EXPECT_EQ(want["Grid1/Options"].find("goAlwaysShowEditor"), std::string::npos) << want["Grid1/Options"];
    // The pieces a reader cannot miss, named first so that a failure says what went.
    for (const char* k : {"Panel1/.parent", "Grid1/.parent", "Edit1/.parent", "Chart1/.parent", "Pages1/.parent",
                          "Sheet2/.parent", "Chart1/.series", "Chart1/.series0", "Chart1/.points", "Pages1/.active",
                          "Panel1/.menu", "Edit1/Text", "Edit1/TabOrder", "Grid1/ColCount", "Grid1/FixedRows",
                          "Grid1/Bands.Active", "Grid1/ControlLook.ProgressXP", "Panel1/Text"})
        EXPECT_EQ(got.count(k) ? got.at(k) : "(missing)", want[k]) << k;
    int differ = 0;
    for (const auto& [k, v] : want) {
        const std::string back = got.count(k) ? got.at(k) : "(missing)";
        if (back != v && ++differ <= 40) ADD_FAILURE() << k << ": " << v << " -> " << back;
    }
    for (const auto& [k, v] : got)
        if (!want.count(k)) ADD_FAILURE() << k << ": not in the written form, read as " << v;
}
