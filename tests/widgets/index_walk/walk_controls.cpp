// The frame's panels and pages, the flat lists, the edit list box's tab positions and the
// chart panel's series and margins walked.
#include <climits>
#include <cstdint>
#include <string>

#include "platform/TestRig.h"
#include "platform/forms/Forms.h"
#include "widgets/chart/ChartSeries.h"
#include "widgets/chart/TestChart.h"
#include "widgets/edit/EditList.h"
#include "widgets/flat/FlatCheckListBox.h"
#include "widgets/flat/FlatListBox.h"
#include "widgets/flat/FlatRows.h"
#include "widgets/frame/ExPageControl.h"
#include "widgets/frame/ExPanel.h"
#include "widgets/index_walk/IndexWalk.h"

namespace indexwalk {
namespace {

// Turns the pointer's numeric value into text without reading what it points to, so null is
// accepted. State strings built from it tell two objects apart even when their captions match.
// Addresses change from run to run, so such strings compare only within one run.
std::string Address(const void* p) { return std::to_string(reinterpret_cast<std::uintptr_t>(p)); }

// The group is created with the inherited form and has no delete here. The bases are built before
// the constructor body runs, which is why form can be used in it.
struct PanelGroupSubject : Subject, OnForm {
    explicit PanelGroupSubject(bool filled)
    {
        group = new frame::TExPanelGroup(form);
        group->SetParent(form);
        group->SetBounds(0, 0, 300, 300);
        // The captions p0, p1 and p2 differ, so a changed order can be read off State.
        if (filled)
            for (int i = 0; i < 3; ++i) group->AddPanel()->Caption().SetText("p" + std::to_string(i));
    }
    int Count() override { return group->PanelCount(); }
    std::string State() override
    {
        // After the count come address and caption, panel by panel. Moving the last panel to the
        // front turns p0, p1, p2 into p2, p0, p1, and a replaced panel shows by its address even
        // under an old caption.
        std::string s = std::to_string(group->PanelCount()) + ":";
        for (int i = 0; i < group->PanelCount(); ++i) s += Address(group->GetPanel(i)) + group->GetPanel(i)->Caption().Text() + ",";
        return s;
    }
    frame::TExPanelGroup* group;
};

struct PageSubject : Subject, OnForm {
    explicit PageSubject(bool filled)
    {
        pages = new frame::TExPageControl(form);
        pages->SetParent(form);
        pages->SetBounds(0, 0, 300, 200);
        if (filled)
            for (const char* caption : {"a", "b", "c"}) {
                // The sheet gets its caption before it joins the control. The subject keeps no
                // pointer to it and reaches it later through GetPage.
                auto* s = new frame::TExTabSheet(form);
                s->SetCaption(caption);
                s->SetExPageControl(pages);
            }
        // Runs after the sheets have joined, and for an empty subject too, on a control that was
        // given none.
        pages->Loaded();
    }
    int Count() override { return pages->GetPageCount(); }
    std::string State() override
    {
        // The active index stands before the captions, so a call that switches pages but keeps
        // their order still changes the text: 3/0:a,b,c, becomes 3/2:a,b,c,.
        std::string s = std::to_string(pages->GetPageCount()) + "/" + std::to_string(pages->GetActivePageIndex()) + ":";
        for (int i = 0; i < pages->GetPageCount(); ++i) s += pages->GetPage(i)->Caption() + ",";
        return s;
    }
    frame::TExPageControl* pages;
};

// The flat list boxes' items, checks and selections; filled: three items, the second checked
// and selected.
struct FlatListsSubject : Subject, OnForm {
    explicit FlatListsSubject(bool filled)
    {
        checks = new flat::TFlatCheckListBox(form);
        checks->SetParent(form);
        list = new flat::TFlatListBox(form);
        list->SetParent(form);
        // Set before the filled branch selects a row, so that selection is made in multi-select
        // mode.
        list->SetMultiSelect(true);
        if (filled) {
            for (const char* s : {"a", "b", "c"}) {
                checks->Items().Add(s);
                list->Items().Add(s);
            }
            // Index 1 exists only after the loop has added the items. Both lists are marked at the
            // same row, b.
            checks->SetChecked(1, true);
            list->SetSelected(1, true);
        }
    }
    // Speaks for both lists, which get the same items. State indexes list with this count as well,
    // so a change that fills the two differently has to split it.
    int Count() override { return checks->Items().Count(); }
    std::string State() override
    {
        std::string s = std::to_string(checks->ItemIndex()) + "/" + std::to_string(list->ItemIndex()) + ":";
        // Plus or minus gives the check and star or dot the selection, so the filled subject reads
        // a-.,b+*,c-., after the two item indexes.
        for (int i = 0; i < checks->Items().Count(); ++i)
            s += checks->Items()[i] + (checks->GetChecked(i) ? "+" : "-") + (list->GetSelected(i) ? "*" : ".") + ",";
        return s;
    }
    flat::TFlatCheckListBox* checks;
    flat::TFlatListBox* list;
};

struct RowItemsSubject : Subject {
    explicit RowItemsSubject(bool filled)
    {
        if (filled)
            for (const char* s : {"a", "b", "c"}) items.Add(s);
    }
    int Count() override { return items.Count(); }
    std::string State() override
    {
        // The texts alone are enough here: they are distinct, an inserted n adds an entry and a
        // deleted one goes missing. An empty list gives an empty string.
        std::string s;
        for (int i = 0; i < items.Count(); ++i) s += items[i] + ",";
        return s;
    }
    flat::TRowItems items;
};

struct TabPositionsSubject : Subject, OnForm {
    explicit TabPositionsSubject(bool filled)
    {
        list = new edit::TEditListBox(form);
        list->SetParent(form);
        if (filled)
            for (int i = 0; i < 3; ++i) {
                // Add hands back the collection's general item type, hence the cast. The positions
                // come out as 10, 20 and 30, distinct so that State shows which one a Delete took.
                static_cast<edit::TTabPositionItem*>(list->TabPositions().Add())->SetTabPosition(10 * (i + 1));
                list->Items().Add("item" + std::to_string(i));
            }
    }
    // Counts the positions, not the items. SetIndexAndScroll is walked with this number too, which
    // fits because the constructor adds one item for each position.
    int Count() override { return list->TabPositions().Count(); }
    std::string State() override
    {
        // ItemIndex leads so that SetIndexAndScroll leaves a trace, and the item count closes the
        // text. Deleting position 1 turns 10,20,30,3 into 10,30,3.
        std::string s = std::to_string(list->ItemIndex()) + ":";
        for (int i = 0; i < list->TabPositions().Count(); ++i)
            s += std::to_string(list->TabPositions().Items(i)->TabPosition()) + ",";
        return s + std::to_string(list->Items().Count());
    }
    edit::TEditListBox* list;
};

// The chart panel's four margins.
struct MarginsSubject : Subject {
    // The flag is ignored because the margins are there in either case; the empty subject is the
    // same as the filled one.
    explicit MarginsSubject(bool) {}
    int Count() override { return 4; }
    std::string State() override
    {
        std::string s;
        for (int i = 0; i < 4; ++i) s += std::to_string(host.chart.Margin(i)) + ",";
        return s;
    }
    charttest::ChartOnBitmap host;
};

// The chart panel's series; filled: three series. A series the walk removed is no longer the
// chart's to free.
struct PanelSeriesSubject : Subject {
    explicit PanelSeriesSubject(bool filled)
    {
        if (filled)
            for (int i = 0; i < 3; ++i) {
                // The series has no owner, so SetParentChart is what ties it to the chart. The
                // pointer is also kept in made, since a removed series can no longer be found
                // through the chart.
                auto* s = new chart::TChartSeries(nullptr);
                s->SetTitle("s" + std::to_string(i));
                s->SetParentChart(&host.chart);
                made.push_back(s);
            }
    }
    // The body runs before the members are destroyed, so host.chart can still be asked what it
    // holds. If the walk removed s1, the chart still holds s0 and s2, and s1 is the one deleted
    // here.
    ~PanelSeriesSubject() override
    {
        for (chart::TChartSeries* s : made) {
            bool held = false;
            // Looks for the pointer itself rather than a position, because removing or exchanging
            // series shifts the indexes.
            for (int i = 0; i < host.chart.SeriesCount(); ++i) held = held || host.chart.GetSeries(i) == s;
            if (!held) delete s;
        }
    }
    int Count() override { return host.chart.SeriesCount(); }
    std::string State() override
    {
        std::string s;
        for (int i = 0; i < host.chart.SeriesCount(); ++i) s += Address(host.chart.GetSeries(i)) + ",";
        return s;
    }
    charttest::ChartOnBitmap host;
    std::vector<chart::TChartSeries*> made;
};

}  // namespace

// Adds one named entry per method to w. Where a method takes two indexes, as MovePanel does, W
// gets a lambda for each of them and the other argument stays at 0. The lambdas drop the results,
// so what a call changed has to be read from the subject's State.
void AddControlWalkers(Walkers& w)
{
    const Walkers controls = {
        {"TExPanelGroup::GetPanel", W<PanelGroupSubject>([](PanelGroupSubject& p, int i) { p.group->GetPanel(i); })},
        {"TExPanelGroup::Panels", W<PanelGroupSubject>([](PanelGroupSubject& p, int i) { p.group->Panels(i); })},
        {"TExPanelGroup::InsertPanel", W<PanelGroupSubject>([](PanelGroupSubject& p, int i) { p.group->InsertPanel(i); })},
        {"TExPanelGroup::RemovePanel", W<PanelGroupSubject>([](PanelGroupSubject& p, int i) { p.group->RemovePanel(i); })},
        {"TExPanelGroup::MovePanel", W<PanelGroupSubject>([](PanelGroupSubject& p, int i) { p.group->MovePanel(i, 0); },
                                                          [](PanelGroupSubject& p, int i) { p.group->MovePanel(0, i); })},
        {"TExPanelGroup::SetPanel", W<PanelGroupSubject>([](PanelGroupSubject& p, int i) {
             // Panel 0 is passed as the panel to store. On an empty group there is none to fetch,
             // so null is passed instead.
             p.group->SetPanel(i, p.group->PanelCount() ? p.group->GetPanel(0) : nullptr);
         })},
        {"TExPageControl::GetPage", W<PageSubject>([](PageSubject& p, int i) { p.pages->GetPage(i); })},
        {"TExPageControl::TabRectEx", W<PageSubject>([](PageSubject& p, int i) { p.pages->TabRectEx(i); })},
        {"TExPageControl::IsOnButton", W<PageSubject>([](PageSubject& p, int i) { p.pages->IsOnButton(i, 1, 1); })},
        {"TExPageControl::CanShowTab", W<PageSubject>([](PageSubject& p, int i) { p.pages->CanShowTab(i); })},
        {"TExPageControl::SetChildOrder", W<PageSubject>([](PageSubject& p, int i) {
             // The page to move is the last one, GetPage(2) of three, and i is its new place.
             // Without pages the index would be -1, so null is passed.
             p.pages->SetChildOrder(p.pages->GetPageCount() ? p.pages->GetPage(p.pages->GetPageCount() - 1) : nullptr, i);
         })},
        {"TExPageControl::GetImageIndex", W<PageSubject>([](PageSubject& p, int i) { p.pages->GetImageIndex(i); })},
        {"TFlatCheckListBox::GetChecked", W<FlatListsSubject>([](FlatListsSubject& f, int i) { f.checks->GetChecked(i); })},
        {"TFlatCheckListBox::SetChecked", W<FlatListsSubject>([](FlatListsSubject& f, int i) { f.checks->SetChecked(i, true); })},
        {"TFlatCheckListBox::CheckRect", W<FlatListsSubject>([](FlatListsSubject& f, int i) { f.checks->CheckRect(i); })},
        {"TFlatListBox::GetSelected", W<FlatListsSubject>([](FlatListsSubject& f, int i) { f.list->GetSelected(i); })},
        {"TFlatListBox::Selected", W<FlatListsSubject>([](FlatListsSubject& f, int i) { f.list->Selected(i); })},
        {"TFlatListBox::SetSelected", W<FlatListsSubject>([](FlatListsSubject& f, int i) { f.list->SetSelected(i, true); })},
        {"TFlatRowList::ShowItem", W<FlatListsSubject>([](FlatListsSubject& f, int i) { f.checks->ShowItem(i); })},
        {"TFlatRowList::RowRect", W<FlatListsSubject>([](FlatListsSubject& f, int i) { f.checks->RowRect(i); })},
        {"TRowItems::Delete", W<RowItemsSubject>([](RowItemsSubject& r, int i) { r.items.Delete(i); })},
        {"TRowItems::Insert", W<RowItemsSubject>([](RowItemsSubject& r, int i) { r.items.Insert(i, "n"); })},
        {"TRowItems::Exchange", W<RowItemsSubject>([](RowItemsSubject& r, int i) { r.items.Exchange(i, 0); },
                                                   [](RowItemsSubject& r, int i) { r.items.Exchange(0, i); })},
        {"TRowItems::Move", W<RowItemsSubject>([](RowItemsSubject& r, int i) { r.items.Move(i, 0); },
                                               [](RowItemsSubject& r, int i) { r.items.Move(0, i); })},
        {"TTabPositionCollection::Items",
         W<TabPositionsSubject>([](TabPositionsSubject& t, int i) { t.list->TabPositions().Items(i); })},
        {"TTabPositionCollection::Delete",
         W<TabPositionsSubject>([](TabPositionsSubject& t, int i) { t.list->TabPositions().Delete(i); })},
        {"TEditListBox::SetIndexAndScroll",
         W<TabPositionsSubject>([](TabPositionsSubject& t, int i) { t.list->SetIndexAndScroll(i); })},
        {"TCustomChartPanel::Margin", W<MarginsSubject>([](MarginsSubject& m, int i) { m.host.chart.Margin(i); })},
        {"TCustomChartPanel::GetMargin", W<MarginsSubject>([](MarginsSubject& m, int i) { m.host.chart.GetMargin(i); })},
        {"TCustomChartPanel::SetMargin", W<MarginsSubject>([](MarginsSubject& m, int i) { m.host.chart.SetMargin(i, 7); })},
        {"TCustomAxisPanel::GetSeries", W<PanelSeriesSubject>([](PanelSeriesSubject& p, int i) { p.host.chart.GetSeries(i); })},
        {"TCustomAxisPanel::RemoveSeries",
         W<PanelSeriesSubject>([](PanelSeriesSubject& p, int i) { p.host.chart.RemoveSeries(i); })},
        {"TCustomAxisPanel::ExchangeSeries",
         W<PanelSeriesSubject>([](PanelSeriesSubject& p, int i) { p.host.chart.ExchangeSeries(i, 0); },
                               [](PanelSeriesSubject& p, int i) { p.host.chart.ExchangeSeries(0, i); })},
        {"TCustomAxisPanel::SeriesLegend",
         W<PanelSeriesSubject>([](PanelSeriesSubject& p, int i) { p.host.chart.SeriesLegend(i, false); })},
        {"TCustomAxisPanel::ActiveSeriesLegend",
         W<PanelSeriesSubject>([](PanelSeriesSubject& p, int i) { p.host.chart.ActiveSeriesLegend(i); })},
        {"TCustomAxisPanel::SeriesTitleLegend",
         W<PanelSeriesSubject>([](PanelSeriesSubject& p, int i) { p.host.chart.SeriesTitleLegend(i, false); })},
    };
    // Merges into whatever w holds already; the table itself is local and is copied from.
    w.insert(controls.begin(), controls.end());
}

}  // namespace indexwalk
