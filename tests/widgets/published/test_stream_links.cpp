// Links in a stream: a link names the one component a read finds by it (one owned below the
// form too), names are unique wherever a link can reach them, and a link to nothing is refused
// for a new and an existing component.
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

}  // namespace

namespace {

// Form1 owning Edit1 (when clash) and panel P1, P1 owning edit1; a label whose FocusControl
// is edit1.
std::unique_ptr<TForm> LinkBelowTheForm(bool clash)
{
    auto form = NewForm();
    // With clash, the form's Edit1 and the panel's edit1 differ only in case and in owner, so a
    // reader that looks a link up by bare name, ignoring case, from the form down would land on
    // the wrong edit.
    if (clash) {
        auto* e = new TEdit(form.get());
        e->SetName("Edit1");
        e->SetParent(form.get());
    }
    auto* p = new TPanel(form.get());
    p->SetName("P1");
    p->SetParent(form.get());
    // The owner is the panel, not the form. This is what puts the link's target one level below
    // the component that owns the label.
    auto* below = new TEdit(p);
    below->SetName("edit1");
    below->SetParent(p);
    auto* l = new TLabel(form.get());
    l->SetName("Label1");
    l->SetParent(form.get());
    l->SetFocusControl(below);
    return form;
}

}  // namespace

TEST(StreamLinks, ALinkToAComponentOwnedBelowTheFormNamesThatComponent)
{
    // The clash round checks that the link picks the right one of two candidates; the other round
    // checks that an edit owned by the panel is found at all.
    for (bool clash : {true, false}) {
        SCOPED_TRACE(clash ? "the form owns Edit1" : "no Edit1");
        // Declared outside the try so that the bytes outlive the source form, which is destroyed
        // at the end of that block. The read below therefore can't be satisfied by the original
        // edit.
        std::string bytes;
        // Building the form is inside the try as well as writing it, so a std::exception from
        // SetName over the clashing name ends the round just as a refused link does.
        try {
            auto form = LinkBelowTheForm(clash);
            bytes = Write(*form);
        } catch (const std::exception&) {
            continue;  // refusing to write the link is sound
        }
        TMemoryStream m(bytes);
        std::unique_ptr<TComponent> back(m.ReadComponent(nullptr));
        auto* l = dynamic_cast<TLabel*>(back->FindComponent("Label1"));
        ASSERT_NE(l, nullptr);
        TWinControl* fc = l->FocusControl();
        ASSERT_NE(fc, nullptr) << "the link read back as nil";
        // The comparison is case-sensitive, so a link that came back as the form's Edit1 fails
        // here.
        EXPECT_EQ(fc->Name(), "edit1");
        // The target must also hang below the new root: an edit with the right name but owned
        // directly by the form is not the one that was linked.
        EXPECT_NE(fc->Owner(), back.get());
        // Guards the dereference of the owner on the next line.
        ASSERT_NE(fc->Owner(), nullptr);
        EXPECT_EQ(fc->Owner()->Name(), "P1");
    }
}

TEST(StreamLinks, NamesAreUniqueWhereALinkCanReachThem)
{
    struct Case {
        const char* what;
        std::function<void(TForm&)> act;
    };
    // Both orders of creation are tried, because the clash has to be noticed whether the later
    // name is given on the form or on the panel. The edits get an owner but no parent, so
    // ownership alone must bring the names together.
    const Case cases[] = {
        {"MID on the form beside Mid on the form's panel Deep",
         [](TForm& f) {
             auto* deep = new TPanel(&f);
             deep->SetName("Deep");
             (new TEdit(deep))->SetName("Mid");
             (new TEdit(&f))->SetName("MID");
         }},
        {"Mid on the panel Deep beside MID on the form",
         [](TForm& f) {
             (new TEdit(&f))->SetName("MID");
             auto* deep = new TPanel(&f);
             deep->SetName("Deep");
             (new TEdit(deep))->SetName("Mid");
         }},
    };
    for (const Case& k : cases) {
        auto form = NewForm();
        // Stays "taken" when no exception comes, which lacks the expected text and so fails the
        // check while showing in its message what happened.
        std::string said = "taken";
        try {
            k.act(*form);
        } catch (const EComponentError& e) {
            said = e.what();
        }
        EXPECT_NE(said.find("already exists"), std::string::npos) << k.what << ": " << said;
    }
}

TEST(StreamLinks, ALinkToNothingIsRefusedForANewAndAnExistingTool)
{
    // The stream: T1 whose series is named Nope, a series no reader holds.
    auto other = NewForm("Other");
    chart::TChart* oc = AddChart(*other);
    auto* srcTool = new chart::TChartCustomToolSeries(other.get());
    srcTool->SetName("T1");
    srcTool->SetParentChart(oc);
    srcTool->SetSeries(AddLine(*other, oc, "Nope"));
    // Only the tool is written, not its form, so the stream carries the link to Nope without the
    // series itself.
    const std::string bytes = Write(*srcTool);
    // Destroys the source form before any read, so Nope can't be found through a live object. The
    // pointers oc and srcTool must not be used after this; bytes is a separate string and stays
    // valid.
    other.reset();

    std::string asNew;
    {
        TMemoryStream m(bytes);
        try {
            // With nullptr the reader creates the tool itself, and the unique_ptr frees it if the
            // read succeeds.
            std::unique_ptr<TComponent> t(m.ReadComponent(nullptr));
            auto* tool = dynamic_cast<chart::TChartCustomToolSeries*>(t.get());
            // Separates two ways of failing: a link bound to some series, and a link silently
            // dropped to nil. A component of another class also lands in the nil text.
            asNew = tool && tool->Series() ? "taken, series set" : "taken, series nil";
        } catch (const EReadError& e) {
            asNew = "refused";
        }
    }
    EXPECT_EQ(asNew, "refused");

    // The second half reads the same bytes into a live tool that already has a valid series, S1,
    // so the form offers a series but none with the streamed name.
    auto form = NewForm();
    chart::TChart* c = AddChart(*form);
    chart::TLineSeries* s1 = AddLine(*form, c, "S1");
    auto* t = new chart::TChartCustomToolSeries(form.get());
    t->SetName("T1");
    t->SetParentChart(c);
    t->SetSeries(s1);
    std::string existing = "taken";
    {
        // A fresh stream over the same bytes, so this read doesn't depend on how far the refused
        // one got.
        TMemoryStream m(bytes);
        try {
            // The tool was created with the form as its owner, so the result is not put into a
            // unique_ptr as it was for the new component.
            m.ReadComponent(t);
        } catch (const EReadError&) {
            existing = "refused";
        }
    }
    EXPECT_EQ(existing, "refused");
    // Refusal alone isn't enough: the failed read must leave the earlier link to S1 in place,
    // neither cleared nor replaced.
    EXPECT_EQ(t->Series(), s1);
}
