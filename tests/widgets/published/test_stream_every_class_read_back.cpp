// Every class written in a form is read back: the series and control bases, the tree view,
// tool bar and dialogs, and every platform component.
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

}  // namespace

// The form, holding a component X1, written, freed and read: as many components, X1 among
// them; with cls, X1 of that class and the form read writing the same bytes.
void ReadBackX1(std::unique_ptr<TForm> form, const char* cls)
{
    // The count is taken now because the form is destroyed before the read. It is the only figure
    // the form read can be held to, so a component dropped or added on the way shows up even when
    // X1 itself comes through.
    const int owned = form->ComponentCount();
    const std::string bytes = Write(*form);
    // From here the bytes are all that is left, so the read cannot lean on the original. Pointers
    // the caller kept to the form's components, X1 included, dangle after this line.
    form.reset();
    std::unique_ptr<TComponent> back;
    try {
        TMemoryStream m(bytes);
        // No standing form is handed in, so the root itself has to be made from what the stream
        // says.
        back.reset(m.ReadComponent(nullptr));
    } catch (const std::exception& e) {
        // The exception is turned into a recorded failure so that the caller's loop goes on to its
        // next class. The return is needed because back is still empty and would be dereferenced
        // below.
        ADD_FAILURE() << "refused: " << e.what();
        return;
    }
    EXPECT_EQ(back->ComponentCount(), owned);
    TComponent* x = back->FindComponent("X1");
    // A fatal assertion leaves only this function, so the remaining classes still run, and x is
    // not used when null.
    ASSERT_NE(x, nullptr);
    // A null cls limits the check to the count and the name.
    if (cls) {
        EXPECT_EQ(x->ClassName(), cls);
        EXPECT_EQ(Write(*back), bytes);
    }
}

TEST(StreamEveryClassReadBack, EveryClassWrittenInAFormIsReadBack)
{
    // Here cls only labels the trace.
    struct Case {
        const char* cls;
        std::function<TComponent*(TForm&, chart::TChart*)> make;
    };
    // Generic over the series type, with the return type spelled out so that each one comes back
    // as a TComponent*.
    const auto series = [](auto* s, chart::TChart* c) -> TComponent* {
        s->SetParentChart(c);
        return s;
    };
    const auto control = [](TControl* w, TForm& f) -> TComponent* {
        w->SetParent(&f);
        w->SetBounds(320, 10, 40, 30);
        return w;
    };
    // The entries capture the two helpers by reference, so the table must not outlive this scope.
    // A series is tied to the chart and a control to the form, while TChartSeriesSource and
    // TComponent get an owner and nothing more.
    const Case cases[] = {
        {"TChartSeries", [&](TForm& f, chart::TChart* c) { return series(new chart::TChartSeries(&f), c); }},
        {"TCustomSeries", [&](TForm& f, chart::TChart* c) { return series(new chart::TCustomSeries(&f), c); }},
        {"TCustomLineSeries", [&](TForm& f, chart::TChart* c) { return series(new chart::TCustomLineSeries(&f), c); }},
        {"TCustomBarSeries", [&](TForm& f, chart::TChart* c) { return series(new chart::TCustomBarSeries(&f), c); }},
        {"TCircledSeries", [&](TForm& f, chart::TChart* c) { return series(new chart::TCircledSeries(&f), c); }},
        {"TCustomChart", [&](TForm& f, chart::TChart*) { return control(new chart::TCustomChart(&f), f); }},
        {"TChartSeriesSource", [](TForm& f, chart::TChart*) -> TComponent* { return new chart::TChartSeriesSource(&f); }},
        {"TCustomControl", [&](TForm& f, chart::TChart*) { return control(new TCustomControl(&f), f); }},
        {"TWinControl", [&](TForm& f, chart::TChart*) { return control(new TWinControl(&f), f); }},
        {"TCustomPanel", [&](TForm& f, chart::TChart*) { return control(new TCustomPanel(&f), f); }},
        {"TComponent", [](TForm& f, chart::TChart*) -> TComponent* { return new TComponent(&f); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.cls);
        auto form = NewForm();
        // The chart is added for every class, not just the series, so it is part of the count
        // compared after the read.
        chart::TChart* c = AddChart(*form);
        TComponent* x = k.make(*form, c);
        // The name must be set before the write, since it is the key the component is looked up by
        // in the form read.
        x->SetName("X1");
        ReadBackX1(std::move(form), nullptr);
    }
}

// The platform's components a form of the program holds beside its controls: a tree view, a tool
// bar with a button, the file, colour and find dialogs; each written in a form is read back, and
// the form read writes the same bytes.
TEST(StreamEveryClassReadBack, EveryPlatformComponentWrittenInAFormIsReadBack)
{
    struct Case {
        const char* cls;
        std::function<TComponent*(TForm&)> make;
    };
    const auto control = [](TControl* w, TWinControl& parent) -> TComponent* {
        w->SetParent(&parent);
        w->SetBounds(10, 10, 120, 40);
        return w;
    };
    const Case cases[] = {
        {"TTreeView", [&](TForm& f) { return control(new TTreeView(&f), f); }},
        {"TToolBar", [&](TForm& f) { return control(new TToolBar(&f), f); }},
        {"TToolButton",
         [&](TForm& f) -> TComponent* {
             // The bar carries its own name because X1 goes to the button. This form therefore
             // owns two components, Bar1 and X1, and two must come back.
             auto* bar = new TToolBar(&f);
             bar->SetName("Bar1");
             control(bar, f);
             // The form owns the button though the bar is its parent, which lets the form find it
             // by name.
             auto* b = new TToolButton(&f);
             b->SetParent(bar);
             return b;
         }},
        {"TOpenDialog", [](TForm& f) -> TComponent* { return new TOpenDialog(&f); }},
        {"TSaveDialog", [](TForm& f) -> TComponent* { return new TSaveDialog(&f); }},
        {"TColorDialog", [](TForm& f) -> TComponent* { return new TColorDialog(&f); }},
        {"TFindDialog", [](TForm& f) -> TComponent* { return new TFindDialog(&f); }},
        {"TReplaceDialog", [](TForm& f) -> TComponent* { return new TReplaceDialog(&f); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.cls);
        auto form = NewForm();
        TComponent* x = k.make(*form);
        x->SetName("X1");
        // Passing the class name turns on the stricter checks, of X1's class and of the bytes
        // written again.
        ReadBackX1(std::move(form), k.cls);
    }
}
