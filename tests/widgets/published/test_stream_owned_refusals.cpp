// A read refused into a component an owner holds: a panel holding an edit of a name the form
// holds, a tool re-pointed at a series it refuses, a series whose Loaded refuses its data
// source, a chart whose series stand on its custom axes: each left as it was.
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include "platform/Streaming.h"
#include "platform/TestRig.h"
#include "platform/controls/Controls.h"
#include "platform/forms/FindDialog.h"
#include "platform/forms/Dialogs.h"
#include "platform/controls/TreeView.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/Edit.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/FlatScrollBar.h"
#include "platform/controls/ListBox.h"
#include "platform/controls/StdCtrls.h"
#include "platform/forms/Forms.h"
#include "support/ForkedCase.h"
#include "widgets/edit/EditList.h"
#include "widgets/edit/PopupEditors.h"
#include "widgets/flat/FlatListBox.h"
#include "widgets/memo/AutoCompletion.h"
#include "widgets/plot/LegendList.h"
#include "platform/controls/Mask.h"
#include "platform/controls/PageControl.h"
#include "widgets/chart/Chart.h"
#include "widgets/chart/ChartAxis.h"
#include "widgets/chart/ChartColorButton.h"
#include "widgets/edit/ExEdit.h"
#include "widgets/flat/ColorSelectors.h"
#include "widgets/flat/TableSelector.h"
#include "widgets/frame/ExMenuStylers.h"
#include "widgets/frame/ExPageControl.h"
#include "widgets/grid/GrdSpin.h"
#include "widgets/chart/ChartBarSeries.h"
#include "widgets/chart/ChartFunctions.h"
#include "widgets/chart/ChartLineSeries.h"
#include "widgets/chart/ChartMarks.h"
#include "widgets/chart/ChartPieSeries.h"
#include "widgets/chart/ChartSeries.h"
#include "widgets/chart/ChartTools.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/memo/ExMemo.h"
#include "widgets/memo/Gutter.h"
#include "widgets/memo/MemoStyler.h"
#include "widgets/grid/GridOptions.h"
#include "StreamForms.h"
#include "StreamTrip.h"

using namespace platform;

namespace {

using streamtrip::NewForm;
using streamtrip::ReadInto;
using streamtrip::Write;

using streamforms::AddChart;
using streamforms::AddLine;
using streamtrip::Short;

}  // namespace

TEST(StreamOwnedRefusals, RefusedReadIntoAnOwnedPanelLeavesItAsItWas)
{
    // The stream: P1 red, captioned "new", holding an edit named Form1.
    auto other = NewForm("Other");
    auto* src = new TPanel(other.get());
    src->SetName("P1");
    src->SetParent(other.get());
    src->SetColor(clRed);
    src->SetCaption("new");
    auto* e = new TEdit(src);
    e->SetName("Form1");
    e->SetParent(src);
    const std::string bytes = Write(*src);
    other.reset();

    auto form = NewForm();
    auto* p = new TPanel(form.get());
    p->SetName("P1");
    p->SetParent(form.get());
    p->SetColor(clBlue);
    p->SetCaption("old");
    const std::string said = ReadInto(bytes, p);
    EXPECT_NE(said.find("A component named Form1 already exists"), std::string::npos) << said;
    EXPECT_EQ(p->Color(), clBlue);
    EXPECT_EQ(p->Caption(), "old");
    EXPECT_EQ(p->ComponentCount(), 0);
    EXPECT_EQ(p->ControlCount(), 0);
}

TEST(StreamOwnedRefusals, RefusedReadIntoAnOwnedToolLeavesItActive)
{
    // The stream: T1, not active, its series named Chart1.
    auto other = NewForm("Other");
    chart::TChart* oc = AddChart(*other);
    oc->SetName("OtherChart");
    chart::TLineSeries* wrong = AddLine(*other, oc, "Chart1");
    auto* srcTool = new chart::TChartCustomToolSeries(other.get());
    srcTool->SetName("T1");
    srcTool->SetParentChart(oc);
    srcTool->SetSeries(wrong);
    srcTool->SetActive(false);
    const std::string bytes = Write(*srcTool);
    other.reset();

    auto form = NewForm();
    chart::TChart* c = AddChart(*form);
    chart::TLineSeries* s1 = AddLine(*form, c, "S1");
    auto* t = new chart::TChartCustomToolSeries(form.get());
    t->SetName("T1");
    t->SetParentChart(c);
    t->SetSeries(s1);
    const std::string said = ReadInto(bytes, t);
    EXPECT_NE(said.find("Invalid property value"), std::string::npos) << said;
    EXPECT_TRUE(t->Active());
    EXPECT_EQ(t->Series(), s1);
}

// A series read from a stream that names itself as its data source is refused in Loaded and
// keeps its title, whether it had one of its own or the default, and the form writes as before.
TEST(StreamOwnedRefusals, ASeriesRefusedInLoadedKeepsItsTitle)
{
    for (const std::string title : {"T0", ""}) {
        SCOPED_TRACE("title '" + title + "'");
        std::string bytes;
        {
            auto other = NewForm();
            chart::TChart* c = AddChart(*other);
            chart::TLineSeries* s1 = AddLine(*other, c, "S1");
            AddLine(*other, c, "Q2");
            s1->SetTitle("CHANGED");
            s1->SetDataSource(other->FindComponent("Q2"));
            bytes = Write(*s1);
            ASSERT_NE(bytes.find(Short("Q2")), std::string::npos);
            bytes.replace(bytes.find(Short("Q2")), 3, Short("S1"));
        }
        auto form = NewForm();
        chart::TChart* c = AddChart(*form);
        chart::TLineSeries* s1 = AddLine(*form, c, "S1");
        AddLine(*form, c, "Q2");
        s1->SetTitle(title);
        const std::string before = Write(*form);
        const std::string said = ReadInto(bytes, s1);
        EXPECT_NE(said.find("DataSource"), std::string::npos) << said;
        EXPECT_EQ(s1->Title(), title);
        EXPECT_TRUE(s1->DataSources().empty());
        EXPECT_EQ(Write(*form), before);
    }
}

// The chart's own stream read into it is refused (its series is made again, a name the form
// holds); the series keeps its custom axis.
TEST(StreamOwnedRefusals, AChartRefusedKeepsItsSeriesOnTheirCustomAxes)
{
    auto form = NewForm();
    chart::TChart* c = AddChart(*form);
    chart::TLineSeries* s = AddLine(*form, c, "S1");
    s->SetCustomVertAxis(c->CustomAxes().Add());
    const std::string before = Write(*form);
    EXPECT_NE(ReadInto(Write(*c), c).find("A component named S1 already exists"), std::string::npos);
    EXPECT_EQ(s->CustomVertAxis(), c->CustomAxes().Get(0));
    EXPECT_EQ(Write(*form), before);
}
