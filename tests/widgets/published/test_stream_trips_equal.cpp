// The second trip equals the first: grid widths (with the scroll bars a window made shows),
// grids of integral height and filtering grids, getters that change nothing written, flat
// combos disabled with colours of their own, a memo's UseStyler, hidden aligned labels, tool
// bars and buttons, list boxes whose bars take their room, gutter colours, a series or chart
// on custom axes, page controls with no active page, themed settings, controls with no parent,
// and the picture and folder dialogs.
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

TEST(StreamTripsEqual, GridColumnWidthsKeepOnEveryTripWithSynchWithGrid)
{
    const struct {
        const char* what;
        std::function<void(grid::TExStringGrid*)> place;
    } cases[] = {
        {"placed", [](grid::TExStringGrid*) {}},
        {"anchored right", [](grid::TExStringGrid* g) { g->SetAnchors(akLeft | akTop | akRight); }},
        {"anchored all round", [](grid::TExStringGrid* g) { g->SetAnchors(akLeft | akTop | akRight | akBottom); }},
        {"client aligned", [](grid::TExStringGrid* g) { g->SetAlign(alClient); }},
        {"top aligned", [](grid::TExStringGrid* g) { g->SetAlign(alTop); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        auto form = NewForm();
        auto* g = new grid::TExStringGrid(form.get());
        g->SetName("Grid1");
        g->SetParent(form.get());
        g->SetBounds(8, 8, 220, 160);
        g->SetColCount(5);
        g->SetRowCount(40);
        k.place(g);
        const int widths[] = {64, 55, 40, 90, 33};
        for (int c = 0; c < 5; ++c) g->SetColWidths(c, widths[c]);
        g->ColumnSize().SynchWithGrid = true;
        std::string bytes = Write(*form);
        form.reset();
        std::string first;
        for (int trip = 1; trip <= 3; ++trip) {
            TMemoryStream m(bytes);
            std::unique_ptr<TComponent> back(m.ReadComponent(nullptr));
            auto* rg = dynamic_cast<grid::TExStringGrid*>(back->FindComponent("Grid1"));
            ASSERT_NE(rg, nullptr);
            for (int c = 0; c < 5; ++c) EXPECT_EQ(rg->ColWidths(c), widths[c]) << "trip " << trip << ", column " << c;
            const std::string again = Write(*back);
            if (trip == 1) first = again;
            else EXPECT_EQ(again, first) << "trip " << trip;
            bytes = again;
        }
    }
}

// A grid of integral height whose rows are no taller than its border: the height fitted is
// whole rows inside both borders, fitted again it stays, and read it is the height written.
TEST(StreamTripsEqual, AGridOfIntegralHeightKeepsItsHeightWithRowsAsLowAsItsBorder)
{
    for (const int rowHeight : {1, 2, 3, 21}) {
        SCOPED_TRACE(rowHeight);
        auto form = NewForm();
        auto* g = new grid::TExStringGrid(form.get());
        g->SetName("Grid1");
        g->SetParent(form.get());
        g->SetBorderStyle(bsSingle);
        g->SetColCount(1);
        g->SetDefaultRowHeight(rowHeight);
        g->SetBounds(8, 8, 200, 100);
        g->SetIntegralHeight(true);
        const int h = g->Height();
        g->SetBounds(8, 8, 200, h);
        EXPECT_EQ(g->Height(), h);
        const std::string bytes = Write(*form);
        TMemoryStream m(bytes);
        std::unique_ptr<TComponent> back(m.ReadComponent(nullptr));
        auto* rg = dynamic_cast<grid::TExStringGrid*>(back->FindComponent("Grid1"));
        ASSERT_NE(rg, nullptr);
        EXPECT_EQ(rg->Height(), h);
        EXPECT_EQ(Write(*back), bytes);
    }
}

// A filtering grid keeps its own fixed rows to give back: with FixedRowAlways set after the
// filter or before it, the grid without fixed rows reads back without them.
TEST(StreamTripsEqual, AFilteringGridWithAFixedRowAlwaysKeepsItsOwnFixedRows)
{
    for (const bool alwaysFirst : {false, true}) {
        for (const int rows : {1, 5}) {
            SCOPED_TRACE(std::to_string(rows) + (alwaysFirst ? " rows, always fixed first" : " rows, filter first"));
            auto form = NewForm();
            auto* g = new grid::TExStringGrid(form.get());
            g->SetName("Grid1");
            g->SetParent(form.get());
            g->SetBounds(8, 8, 200, 150);
            g->SetRowCount(rows);
            g->SetFixedRows(0);
            if (alwaysFirst) g->SetFixedRowAlways(true);
            g->SetFilterActive(true);
            g->SetFixedRowAlways(true);
            const std::string bytes = Write(*form);
            TMemoryStream m(bytes);
            std::unique_ptr<TComponent> back(m.ReadComponent(nullptr));
            auto* rg = dynamic_cast<grid::TExStringGrid*>(back->FindComponent("Grid1"));
            ASSERT_NE(rg, nullptr);
            EXPECT_EQ(Write(*back), bytes);
            rg->SetFilterActive(false);
            EXPECT_EQ(rg->OwnFixedRows(), 0);
        }
    }
}

// Grids too small for their rows, in forms whose windows are made before each write: the scroll
// bars the grid's window shows as it is made scale no width.
TEST(StreamTripsEqual, GridColumnWidthsKeepWhenTheWindowMadeShowsScrollBars)
{
    const struct {
        const char* what;
        int width, height, rows;
    } cases[] = {
        {"both bars", 100, 40, 12},
        {"vertical bar", 640, 32, 6},
        {"narrower than one column", 41, 42, 9},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        auto form = NewForm();
        auto* g = new grid::TExStringGrid(form.get());
        g->SetName("Grid1");
        g->SetParent(form.get());
        g->SetBounds(8, 8, k.width, k.height);
        g->SetColCount(4);
        g->SetRowCount(k.rows);
        const int widths[] = {53, 64, 40, 90};
        for (int c = 0; c < 4; ++c) g->SetColWidths(c, widths[c]);
        g->ColumnSize().SynchWithGrid = true;
        form->HandleNeeded();
        for (int c = 0; c < 4; ++c) ASSERT_EQ(g->ColWidths(c), widths[c]) << "column " << c;
        std::string bytes = Write(*form);
        form.reset();
        const std::string first = bytes;
        for (int trip = 1; trip <= 3; ++trip) {
            TMemoryStream m(bytes);
            std::unique_ptr<TComponent> back(m.ReadComponent(nullptr));
            dynamic_cast<TForm&>(*back).HandleNeeded();
            auto* rg = dynamic_cast<grid::TExStringGrid*>(back->FindComponent("Grid1"));
            ASSERT_NE(rg, nullptr);
            for (int c = 0; c < 4; ++c) EXPECT_EQ(rg->ColWidths(c), widths[c]) << "trip " << trip << ", column " << c;
            bytes = Write(*back);
            EXPECT_EQ(bytes, first) << "trip " << trip;
        }
    }
}

TEST(StreamTripsEqual, ReadingArrowLengthChangesNothingWritten)
{
    auto form = NewForm();
    chart::TChart* c = AddChart(*form);
    chart::TLineSeries* s = AddLine(*form, c, "Series1");
    const std::string before = Write(*form);
    (void)s->Marks().ArrowLength();
    EXPECT_EQ(Write(*form), before);
    EXPECT_EQ(Write(*form).size(), before.size());
}

// The marks' callout and its arrow asked for through the published settings, as a walk of
// them does: a line series makes no callout, and the form writes the same bytes. A stream that
// sets one of its settings still makes it.
TEST(StreamTripsEqual, ReadingTheCalloutsGettersChangesNothingWritten)
{
    for (const char* name : {"Callout", "Arrow"}) {
        SCOPED_TRACE(name);
        auto form = NewForm();
        chart::TChart* c = AddChart(*form);
        chart::TLineSeries* s = AddLine(*form, c, "Series1");
        const std::string before = Write(*form);
        const TPropertyList list = PublishedOf(s->Marks());
        const TPropInfo* p = list.Find(name);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetObject(), nullptr);
        EXPECT_FALSE(s->Marks().HasCallout());
        EXPECT_EQ(Write(*form), before);
    }
    auto form = NewForm();
    chart::TChart* c = AddChart(*form);
    chart::TLineSeries* s = AddLine(*form, c, "Series1");
    s->Marks().Callout().SetLength(20);
    s->Marks().Callout().Arrow().SetColor(clRed);
    const std::string bytes = Write(*form);
    TMemoryStream m(bytes);
    std::unique_ptr<TComponent> back(m.ReadComponent(nullptr));
    auto* rs = dynamic_cast<chart::TLineSeries*>(back->FindComponent("Series1"));
    ASSERT_NE(rs, nullptr);
    ASSERT_TRUE(rs->Marks().HasCallout());
    EXPECT_EQ(rs->Marks().Callout().Length(), 20);
    EXPECT_EQ(rs->Marks().Callout().Arrow().Color(), clRed);
    EXPECT_EQ(Write(*back), bytes);
}

// A flat combo disabled, then given a colour of its own: read, its Enabled takes no colour from
// its parent, and the second trip writes the same bytes.
TEST(StreamTripsEqual, ADisabledFlatComboKeepsTheColoursItWasWrittenWith)
{
    for (const char* cls : {"TGRDComboBox", "TGRDUniComboBox", "TExComboBox"}) {
        SCOPED_TRACE(cls);
        auto form = NewForm();
        auto* combo = dynamic_cast<TControl*>(FindClass(cls)(form.get()));
        ASSERT_NE(combo, nullptr);
        combo->SetName("Combo1");
        combo->SetParent(form.get());
        combo->SetEnabled(false);
        ASSERT_TRUE(combo->ParentColor());
        combo->SetColor(clYellow);
        ASSERT_FALSE(combo->ParentColor());
        const std::string bytes = Write(*form);
        TMemoryStream m(bytes);
        std::unique_ptr<TComponent> back(m.ReadComponent(nullptr));
        auto* rc = dynamic_cast<TControl*>(back->FindComponent("Combo1"));
        ASSERT_NE(rc, nullptr);
        EXPECT_FALSE(rc->Enabled());
        EXPECT_FALSE(rc->ParentColor());
        EXPECT_EQ(rc->Color(), clYellow);
        EXPECT_EQ(Write(*back), bytes);
    }
}

// A memo given a styler and then told not to use it: read, the styler's link leaves UseStyler as
// the stream holds it, and the second trip writes the same bytes.
TEST(StreamTripsEqual, AMemoKeepsUseStylerWithItsStylerLinked)
{
    for (const bool use : {false, true}) {
        SCOPED_TRACE(use ? "used" : "not used");
        auto form = NewForm();
        auto* styler = new memo::TExJSMemoStyler(form.get());
        styler->SetName("Styler1");
        auto* m = new memo::TExMemo(form.get());
        m->SetName("Memo1");
        m->SetParent(form.get());
        m->SetMemoStyler(styler);
        m->SetUseStyler(use);
        const std::string bytes = Write(*form);
        TMemoryStream in(bytes);
        std::unique_ptr<TComponent> back(in.ReadComponent(nullptr));
        auto* rm = dynamic_cast<memo::TExMemo*>(back->FindComponent("Memo1"));
        ASSERT_NE(rm, nullptr);
        EXPECT_EQ(rm->SyntaxStyles(), back->FindComponent("Styler1"));
        EXPECT_EQ(rm->UseStyler(), use);
        EXPECT_EQ(Write(*back), bytes);
    }
}

// A hidden label that sizes itself, aligned in its form: its side along the form is the form's,
// and reading it (its text sized again) gives the same bounds and the same bytes.
TEST(StreamTripsEqual, AHiddenAlignedLabelKeepsItsBoundsOnEveryTrip)
{
    for (const TAlign a : {alTop, alBottom, alLeft, alRight, alClient}) {
        SCOPED_TRACE(int(a));
        auto form = NewForm();
        auto* l = new TLabel(form.get());
        l->SetName("Label1");
        l->SetParent(form.get());
        l->SetShowAccelChar(false);
        l->SetAlign(a);
        l->SetVisible(false);
        const int w = l->Width(), h = l->Height();
        const std::string bytes = Write(*form);
        TMemoryStream m(bytes);
        std::unique_ptr<TComponent> back(m.ReadComponent(nullptr));
        auto* rl = dynamic_cast<TLabel*>(back->FindComponent("Label1"));
        ASSERT_NE(rl, nullptr);
        EXPECT_EQ(rl->Width(), w);
        EXPECT_EQ(rl->Height(), h);
        EXPECT_EQ(Write(*back), bytes);
    }
}

// A hidden tool bar in a panel keeps the bounds it had when the panel's bevel grew: read, it
// stays hidden and where it was, aligned to the top (its default) or to another side.
TEST(StreamTripsEqual, AHiddenToolBarKeepsItsBoundsOnEveryTrip)
{
    for (const TAlign a : {alTop, alLeft, alNone}) {
        SCOPED_TRACE(int(a));
        auto form = NewForm();
        auto* p = new TPanel(form.get());
        p->SetName("Panel1");
        p->SetParent(form.get());
        p->SetBounds(10, 10, 200, 100);
        auto* t = new TToolBar(form.get());
        t->SetName("ToolBar1");
        t->SetParent(p);
        t->SetAlign(a);
        t->SetBounds(1, 1, 120, 30);
        t->SetVisible(false);
        p->SetBevelWidth(20);
        const TRect was = t->BoundsRect();
        const std::string bytes = Write(*form);
        TMemoryStream m(bytes);
        std::unique_ptr<TComponent> back(m.ReadComponent(nullptr));
        auto* rt = dynamic_cast<TToolBar*>(back->FindComponent("ToolBar1"));
        ASSERT_NE(rt, nullptr);
        EXPECT_FALSE(rt->Visible());
        EXPECT_EQ(rt->Align(), a);
        EXPECT_EQ(rt->BoundsRect(), was);
        EXPECT_EQ(Write(*back), bytes);
    }
}

// Buttons on a tool bar, some hidden (before or after they were put on the bar), of every
// style, on a shown or hidden bar: read, each keeps whether it shows, its style and its bounds,
// the shown ones stand side by side with no room for the hidden ones, and the form read writes
// the same bytes; with the windows made or not.
TEST(StreamTripsEqual, HiddenToolButtonsReadBackHiddenWhereTheyWere)
{
    struct Button {
        TToolButtonStyle style;
        bool hidden;
        bool hiddenFirst;  // hidden before it is put on the bar
        int width;         // of a gap; 0: its own
    };
    struct Case {
        std::string what;
        bool barHidden;
        std::vector<Button> buttons;
    };
    const char* const styles[] = {"button", "check", "drop-down", "separator", "divider"};
    std::vector<Case> cases = {
        {"one hidden button", false, {{tbsButton, true, false, 0}}},
        {"every style shown", false,
         {{tbsButton, false, false, 0}, {tbsCheck, false, false, 0}, {tbsDropDown, false, false, 0},
          {tbsSeparator, false, false, 0}, {tbsDivider, false, false, 14}, {tbsButton, false, false, 0}}},
        {"hidden before it was on the bar", false,
         {{tbsButton, false, false, 0}, {tbsButton, true, true, 0}, {tbsCheck, false, false, 0}}},
        {"a wide separator hidden", false,
         {{tbsButton, false, false, 0}, {tbsSeparator, true, false, 20}, {tbsButton, false, false, 0}}},
        {"hidden bar with a hidden button", true,
         {{tbsButton, false, false, 0}, {tbsCheck, true, false, 0}, {tbsButton, false, false, 0}}},
        {"all hidden", false, {{tbsButton, true, false, 0}, {tbsDivider, true, true, 0}}},
    };
    for (int s = tbsButton; s <= tbsDivider; ++s)
        cases.push_back({std::string("a hidden ") + styles[s] + " between shown buttons", false,
                         {{tbsButton, false, false, 0}, {TToolButtonStyle(s), true, false, 0},
                          {tbsButton, false, false, 0}, {tbsSeparator, false, false, 0}, {tbsButton, false, false, 0}}});
    // The shown buttons stand side by side from the bar's left.
    const auto sideBySide = [](TToolBar& bar) {
        int x = bar.Indent();
        for (int i = 0; i < bar.ButtonCount(); ++i) {
            TToolButton* b = bar.Buttons(i);
            if (!b->Visible()) continue;
            if (b->Left() != x) return false;
            x = b->Left() + b->Width();
        }
        return true;
    };
    for (const bool made : {false, true})
        for (const Case& k : cases) {
            SCOPED_TRACE(k.what + (made ? ", windows made" : ""));
            auto form = NewForm();
            auto* bar = new TToolBar(form.get());
            bar->SetName("ToolBar1");
            bar->SetParent(form.get());
            std::vector<TToolButton*> buttons;
            for (const Button& d : k.buttons) {
                auto* b = new TToolButton(form.get());
                b->SetName("ToolButton" + std::to_string(buttons.size() + 1));
                if (d.hiddenFirst) b->SetVisible(false);
                b->SetParent(bar);
                b->SetStyle(d.style);
                b->SetImageIndex(int(buttons.size()));
                b->SetCaption("B" + std::to_string(buttons.size()));
                b->SetDown(d.style == tbsCheck);
                if (d.width) b->SetWidth(d.width);
                bar->ArrangeButtons();
                buttons.push_back(b);
            }
            for (std::size_t i = 0; i < buttons.size(); ++i)
                if (k.buttons[i].hidden) buttons[i]->SetVisible(false);
            if (k.barHidden) bar->SetVisible(false);
            if (made) form->HandleNeeded();
            EXPECT_TRUE(sideBySide(*bar));
            const std::string bytes = Write(*form);
            TMemoryStream m(bytes);
            std::unique_ptr<TComponent> back(m.ReadComponent(nullptr));
            if (made) dynamic_cast<TForm&>(*back).HandleNeeded();
            auto* rbar = dynamic_cast<TToolBar*>(back->FindComponent("ToolBar1"));
            ASSERT_NE(rbar, nullptr);
            EXPECT_EQ(rbar->Visible(), !k.barHidden);
            EXPECT_EQ(rbar->BoundsRect(), bar->BoundsRect());
            ASSERT_EQ(rbar->ButtonCount(), int(buttons.size()));
            for (std::size_t i = 0; i < buttons.size(); ++i) {
                SCOPED_TRACE(buttons[i]->Name());
                TToolButton* r = rbar->Buttons(int(i));
                EXPECT_EQ(r->Name(), buttons[i]->Name());
                EXPECT_EQ(r->Visible(), !k.buttons[i].hidden);
                EXPECT_EQ(r->Style(), k.buttons[i].style);
                EXPECT_EQ(r->ImageIndex(), int(i));
                EXPECT_EQ(r->Caption(), buttons[i]->Caption());
                EXPECT_EQ(r->Down(), k.buttons[i].style == tbsCheck);
                EXPECT_EQ(r->BoundsRect(), buttons[i]->BoundsRect());
            }
            EXPECT_TRUE(sideBySide(*rbar));
            EXPECT_EQ(Write(*back), bytes);
        }
}

// An edit list box whose window is made, given an item that fits and then one a little too
// wide: the horizontal bar the second shows takes the room the rows needed, the bars settle,
// and a trip writes the same bytes. Each case in a child process, as it once recursed without end.
TEST(StreamTripsEqual, AListBoxWhoseBarsTakeItsRoomSettles)
{
    const struct {
        const char* what;
        int width, height;
        std::vector<std::string> items;
    } cases[] = {
        {"two rows that fit without a bar", 40, 40, {"one", "two three"}},
        {"three rows", 40, 56, {"one", "two", "three four"}},
        {"rows that need the bar anyway", 40, 40, {"one", "two", "three", "four five six"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const testsupport::ForkedResult r = testsupport::RunForked([&k]() -> std::string {
            auto form = NewForm();
            auto* l = new edit::TEditListBox(form.get());
            l->SetName("List1");
            l->SetParent(form.get());
            l->SetBounds(8, 8, k.width, k.height);
            form->HandleNeeded();
            for (const std::string& item : k.items) l->Items().Add(item);
            const std::string bytes = Write(*form);
            TMemoryStream m(bytes);
            std::unique_ptr<TComponent> back(m.ReadComponent(nullptr));
            dynamic_cast<TForm&>(*back).HandleNeeded();
            return Write(*back) == bytes ? "" : "written otherwise once read";
        });
        EXPECT_TRUE(r.ok()) << r.Describe();
    }
}

// A list box of every kind whose window is made, with rows that fit its room only without a
// horizontal bar, no extent, and that bar then shown whatever its range: the bars settle, the
// vertical one shown just when the rows overflow, as the list is sized and given rows. Each
// case in a child process, as it once recursed without end.
TEST(StreamTripsEqual, AListBoxOfEveryKindWithItsHorizontalBarForcedSettles)
{
    struct Kind {
        const char* what;
        std::function<TCustomControl*(TForm&)> make;
        bool keepsItsVerticalBar = false;  // shown once the rows overflowed, until cleared
    };
    const Kind kinds[] = {
        {"TListBox", [](TForm& f) -> TCustomControl* { return new TListBox(&f); }},
        {"TCustomListBox", [](TForm& f) -> TCustomControl* { return new TCustomListBox(&f); }},
        {"TEditListBox", [](TForm& f) -> TCustomControl* { return new edit::TEditListBox(&f); }, true},
        {"TEditListBox, flat bars",
         [](TForm& f) -> TCustomControl* {
             auto* l = new edit::TEditListBox(&f);
             l->SetScrollStyle(edit::ssFlat);
             return l;
         },
         true},
        {"TEditListBox, scrolling across",
         [](TForm& f) -> TCustomControl* {
             auto* l = new edit::TEditListBox(&f);
             l->SetScrollHorizontal(true);
             return l;
         },
         true},
        {"TPopupListBox", [](TForm& f) -> TCustomControl* { return new edit::TPopupListBox(&f); }},
        {"TAutoCompletionListBox", [](TForm& f) -> TCustomControl* { return new memo::TAutoCompletionListBox(&f); }},
        {"TEGLegendList", [](TForm& f) -> TCustomControl* { return new plot::TEGLegendList(&f); }},
        {"TFlatListBox", [](TForm& f) -> TCustomControl* { return new flat::TFlatListBox(&f); }},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.what);
        const testsupport::ForkedResult r = testsupport::RunForked([&k]() -> std::string {
            auto form = NewForm();
            TCustomControl* c = k.make(*form);
            c->SetName("List1");
            c->SetParent(form.get());
            auto* list = dynamic_cast<TCustomListBox*>(c);
            auto* flatList = dynamic_cast<flat::TFlatListBox*>(c);
            base::TStrings& items = list ? static_cast<base::TStrings&>(list->Items()) : flatList->Items();
            for (const char* s : {"one", "two", "three", "four"}) items.Add(s);
            form->HandleNeeded();
            const int row = list ? list->ItemHeight() : flatList->ItemHeight();
            const int frame = 2 * c->FrameWidth();
            c->SetBounds(8, 8, 100, 4 * row + frame);  // the rows fit, without a horizontal bar
            ShowScrollBar(c->Handle(), SB_HORZ, true);
            FlatSB_ShowScrollBar(c->Handle(), SB_HORZ, true);
            // The vertical bar shows just when the rows overflow.
            const auto settled = [&]() -> std::string {
                if (!list) return "";
                const bool vert = c->ClientWidth() < c->Width() - frame;
                const bool overflow = list->Count() > 0 && (list->TopIndex() > 0 ||
                                                            list->ItemRect(list->Count() - 1).Bottom > c->ClientHeight());
                if (vert && !overflow && !k.keepsItsVerticalBar) return "a vertical bar for rows that fit";
                return overflow && !vert ? "no vertical bar for rows that overflow" : "";
            };
            if (std::string e = settled(); !e.empty()) return "forced: " + e;
            for (const int h : {3 * row, 5 * row, 4 * row + frame + 17, 4 * row + frame}) {
                c->SetHeight(h);
                if (std::string e = settled(); !e.empty()) return "at height " + std::to_string(h) + ": " + e;
            }
            items.Add("five");
            if (std::string e = settled(); !e.empty()) return "a row added: " + e;
            items.Clear();
            if (std::string e = settled(); !e.empty()) return "cleared: " + e;
            return "";
        });
        EXPECT_TRUE(r.ok()) << r.Describe();
    }
}

TEST(StreamTripsEqual, GutterColoursComeBackEachAsWritten)
{
    const struct {
        TColor color, to;
    } cases[] = {{clRed, clBlue}, {clBlue, clRed}, {clWhite, clBtnFace}, {clBtnFace, clWhite}, {clNavy, clNavy}};
    for (const auto& k : cases) {
        auto form = NewForm();
        auto* m = new memo::TExMemo(form.get());
        m->SetName("Memo1");
        m->SetParent(form.get());
        m->Gutter()->SetGutterColor(k.color);
        m->Gutter()->SetGutterColorTo(k.to);
        const std::string bytes = Write(*form);
        form.reset();
        TMemoryStream s(bytes);
        std::unique_ptr<TComponent> back(s.ReadComponent(nullptr));
        auto* rm = dynamic_cast<memo::TExMemo*>(back->FindComponent("Memo1"));
        ASSERT_NE(rm, nullptr);
        EXPECT_EQ(rm->Gutter()->GutterColor(), k.color);
        EXPECT_EQ(rm->Gutter()->GutterColorTo(), k.to);
        EXPECT_EQ(Write(*back), bytes);
    }
}

// A series on a custom axis of its chart reads its own stream back; so does the chart.
TEST(StreamTripsEqual, ASeriesOnACustomAxisReadsItsOwnStreamBack)
{
    auto form = NewForm();
    chart::TChart* c = AddChart(*form);
    chart::TLineSeries* s = AddLine(*form, c, "S1");
    s->SetCustomVertAxis(c->CustomAxes().Add());
    const std::string before = Write(*form);
    EXPECT_EQ(ReadInto(Write(*s), s), "taken");
    EXPECT_EQ(s->CustomVertAxis(), c->CustomAxes().Get(0));
    EXPECT_EQ(Write(*form), before);
}

// A page control with no active page reads back with none: its only sheet may have its tab
// disabled, and the platform's page control does not make its first sheet active.
TEST(StreamTripsEqual, APageControlWithNoActivePageReadsBackWithNone)
{
    for (const bool ex : {true, false}) {
        SCOPED_TRACE(ex ? "TExPageControl" : "TPageControl");
        auto form = NewForm();
        if (ex) {
            auto* pc = new frame::TExPageControl(form.get());
            pc->SetName("PC1");
            pc->SetParent(form.get());
            auto* sheet = new frame::TExTabSheet(form.get());
            sheet->SetName("Sheet1");
            sheet->SetExPageControl(pc);
            pc->SetActivePage(nullptr);
            sheet->SetTabEnable(false);
            ASSERT_EQ(pc->ActivePage(), nullptr);
        } else {
            auto* pc = new TPageControl(form.get());
            pc->SetName("PC1");
            pc->SetParent(form.get());
            auto* sheet = new TTabSheet(form.get());
            sheet->SetName("Sheet1");
            sheet->SetPageControl(pc);
            pc->SetActivePage(nullptr);
            ASSERT_EQ(pc->ActivePage(), nullptr);
        }
        const std::string bytes = Write(*form);
        TMemoryStream m(bytes);
        std::unique_ptr<TComponent> back;
        ASSERT_NO_THROW(back.reset(m.ReadComponent(nullptr)));
        TComponent* pc = back->FindComponent("PC1");
        if (ex) EXPECT_EQ(dynamic_cast<frame::TExPageControl*>(pc)->ActivePage(), nullptr);
        else EXPECT_EQ(dynamic_cast<TPageControl*>(pc)->ActivePage(), nullptr);
        EXPECT_EQ(Write(*back), bytes);
    }
}

// An edit 48 high beside a flat combo on a panel: written twice, with the combo's DropDownWidth
// asked between, the same bytes; no window is made by the asking.
TEST(StreamTripsEqual, AskingAFlatCombosDropDownWidthChangesNothingWritten)
{
    const std::function<TControl*(TComponent*)> edits[] = {
        [](TComponent* o) -> TControl* { return new TEdit(o); },
        [](TComponent* o) -> TControl* { return new edit::TExEdit(o); },
        [](TComponent* o) -> TControl* { return new TMaskEdit(o); },
        [](TComponent* o) -> TControl* { return new grid::TGrdSpinEdit(o); },
        [](TComponent* o) -> TControl* { return new grid::TExMaskSpinEdit(o); },
    };
    for (const auto& make : edits) {
        auto form = NewForm();
        auto* panel = new TPanel(form.get());
        panel->SetName("Panel1");
        panel->SetParent(form.get());
        auto* combo = new chart::TComboFlat(form.get());
        combo->SetName("Combo1");
        combo->SetParent(panel);
        TControl* e = make(form.get());
        e->SetName("Edit1");
        e->SetParent(panel);
        e->SetBounds(10, 40, 100, 48);
        SCOPED_TRACE(e->ClassName());
        const std::string first = Write(*form);
        EXPECT_EQ(Write(*form), first);
        (void)combo->DropDownWidth();
        EXPECT_FALSE(combo->HandleAllocated());
        EXPECT_EQ(Write(*form), first);
        EXPECT_EQ(e->Height(), 48);
    }
}

// With AutoThemeAdapt on, the colours and style set are written and kept by the read: the
// first trip gives the same bytes.
TEST(StreamTripsEqual, ThemedSettingsGiveTheSameBytesOnEveryTrip)
{
    const std::function<TComponent*(TForm&)> cases[] = {
        [](TForm& f) -> TComponent* {
            auto* s = new flat::TExTextColorSelector(&f);
            s->SetParent(&f);
            s->ColorTo = clRed;
            s->ColorSelectedTo = clBlue;
            s->BorderColor = clGreen;
            s->SetAutoThemeAdapt(true);
            s->ColorTo = clRed;
            return s;
        },
        [](TForm& f) -> TComponent* {
            auto* s = new flat::TExColorSelector(&f);
            s->SetParent(&f);
            s->SetAutoThemeAdapt(true);
            s->ColorHotTo = clRed;
            return s;
        },
        [](TForm& f) -> TComponent* {
            auto* s = new flat::TExTableSelector(&f);
            s->SetParent(&f);
            s->SetAutoThemeAdapt(true);
            s->ColorTo = clRed;
            return s;
        },
        [](TForm& f) -> TComponent* {
            auto* s = new frame::TExMenuOfficeStyler(&f);
            s->AutoThemeAdapt = true;
            s->SetStyle(frame::osOffice2003Olive);
            return s;
        },
    };
    for (const auto& make : cases) {
        auto form = NewForm();
        TComponent* c = make(*form);
        c->SetName("Themed1");
        SCOPED_TRACE(c->ClassName());
        const std::string first = Write(*form);
        TMemoryStream m(first);
        std::unique_ptr<TComponent> back(m.ReadComponent(nullptr));
        EXPECT_EQ(Write(*back), first);
        TMemoryStream again(Write(*back));
        std::unique_ptr<TComponent> third(again.ReadComponent(nullptr));
        EXPECT_EQ(Write(*third), first);
    }
}

// A control the form owns with no parent reads back with none.
TEST(StreamTripsEqual, AControlTheFormOwnsWithNoParentReadsBackWithNone)
{
    auto form = NewForm();
    auto* e = new TEdit(form.get());
    e->SetName("Loose1");
    auto* placed = new TEdit(form.get());
    placed->SetName("Placed1");
    placed->SetParent(form.get());
    const std::string bytes = Write(*form);
    TMemoryStream m(bytes);
    std::unique_ptr<TComponent> back(m.ReadComponent(nullptr));
    auto* loose = dynamic_cast<TEdit*>(back->FindComponent("Loose1"));
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->Parent(), nullptr);
    EXPECT_EQ(dynamic_cast<TEdit*>(back->FindComponent("Placed1"))->Parent(), back.get());
    EXPECT_EQ(Write(*back), bytes);
}

// The picture dialogs and the folder browser, placed in a form, read back.
TEST(StreamTripsEqual, ThePictureDialogsAndTheFolderBrowserReadBack)
{
    const std::function<TComponent*(TComponent*)> dialogs[] = {
        [](TComponent* o) -> TComponent* { return new TOpenPictureDialog(o); },
        [](TComponent* o) -> TComponent* { return new TSavePictureDialog(o); },
        [](TComponent* o) -> TComponent* { return new TBrowseFolderDialog(o); },
    };
    for (const auto& make : dialogs) {
        auto form = NewForm();
        TComponent* d = make(form.get());
        d->SetName("Dialog1");
        SCOPED_TRACE(d->ClassName());
        std::string bytes;
        ASSERT_NO_THROW(bytes = Write(*form));
        TMemoryStream m(bytes);
        std::unique_ptr<TComponent> back;
        ASSERT_NO_THROW(back.reset(m.ReadComponent(nullptr)));
        TComponent* got = back->FindComponent("Dialog1");
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->ClassName(), d->ClassName());
        EXPECT_EQ(Write(*back), bytes);
    }
}
