// Lists and trees scrolled and then made taller, shorter or wider, given another row height,
// font or scroll bar, equal a fresh control of that geometry scrolled as far: list boxes
// (fixed and variable rows), the simple combo box's list and tree views.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>

#include "platform/TestRig.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/ListBox.h"
#include "platform/forms/Forms.h"
#include "support/ListBoxResizeFamily.h"
#include "support/ResizeEquivalence.h"
#include "support/TreeResizeFamily.h"

using namespace platform;
using resizeeq::Pick;

namespace {

// ---- list boxes

TEST(ResizeEquivalence, ListBoxScrolledAndResizedEqualsAFreshOneScrolledAsFar)
{
    auto owner = std::make_unique<TComponent>();
    resizeeq::ListBoxFamily<TListBox> f{owner.get(), true};
    resizeeq::Check(f, 11, resizeeq::Runs(40));
}

// ---- the simple combo box: its list below the edit follows the combo box's height

struct ComboGeometry {
    int width, height, itemHeight, fontSize, items;
};

struct SimpleCombos {
    using View = TComboBox;
    using Geometry = ComboGeometry;
    TComponent* owner;
    Geometry Random(std::mt19937& rng)
    {
        return {Pick(rng, 60, 300), Pick(rng, 40, 500), Pick(rng, 0, 1) ? 0 : Pick(rng, 8, 30), Pick(rng, 6, 14), Pick(rng, 0, 90)};
    }
    View* Make(const Geometry& g)
    {
        auto* c = new TComboBox(owner);
        c->SetStyle(csSimple);
        c->Font()->SetSize(g.fontSize);
        if (g.itemHeight) c->SetItemHeight(g.itemHeight);
        c->SetBounds(0, 0, g.width, g.height);
        for (int i = 0; i < g.items; ++i) c->Items().Add("Choice " + std::to_string(i));
        c->HandleNeeded();
        return c;
    }
    static TListBox* List(View* c) { return static_cast<TListBox*>(c->ListControl()); }
    void ScrollTo(View* c, int top)
    {
        for (int k = 0; k < top && Top(c) < LastTop(c); ++k) List(c)->Perform(WM_VSCROLL, SB_LINEDOWN, 0);
    }
    int Top(View* c) { return List(c)->TopIndex(); }
    int LastTop(View* c) { return resizeeq::LastTopOf(List(c)); }
    std::string Change(std::mt19937& rng, View* c, Geometry& g)
    {
        switch (Pick(rng, 0, 3)) {
        case 0: g.height = Pick(rng, 40, 700); c->SetBounds(0, 0, g.width, g.height); return "height " + std::to_string(g.height);
        case 1: g.width = Pick(rng, 60, 400); c->SetBounds(0, 0, g.width, g.height); return "width " + std::to_string(g.width);
        case 2: g.itemHeight = Pick(rng, 8, 30); c->SetItemHeight(g.itemHeight); return "rows " + std::to_string(g.itemHeight);
        default:
            // A font change moves the edit and with it the list's top, and sizes rows not set.
            g.fontSize = Pick(rng, 6, 14);
            c->Font()->SetSize(g.fontSize);
            return "font " + std::to_string(g.fontSize);
        }
    }
    std::string Name(const Geometry& g)
    {
        return std::to_string(g.items) + " choices in " + std::to_string(g.width) + " x " + std::to_string(g.height);
    }
    std::unique_ptr<TBitmap> Paint(View* c) { return PaintToBitmap(List(c)); }
    void Free(View* c) { delete c; }
};

TEST(ResizeEquivalence, SimpleComboScrolledAndResizedEqualsAFreshOneScrolledAsFar)
{
    auto owner = std::make_unique<TComponent>();
    SimpleCombos f{owner.get()};
    resizeeq::Check(f, 12, resizeeq::Runs(40));
}

// The drop-down list opened again after its count of rows changed starts in range: the
// chosen row at the top when rows follow it, else the last page.
TEST(ResizeEquivalence, DropListOpenedWithMoreRowsShowsItsLastPageFull)
{
    auto form = std::unique_ptr<TForm>(Construct<TForm>(Application));
    form->SetBounds(0, 0, 300, 200);
    form->Show();
    auto* c = new TComboBox(form.get());
    c->SetParent(form.get());
    c->SetBounds(10, 10, 120, 20);
    for (int i = 0; i < 30; ++i) c->Items().Add("Choice " + std::to_string(i));
    for (const int count : {8, 20, 40}) {
        SCOPED_TRACE(count);
        c->SetItemIndex(27);
        c->SetDropDownCount(count);
        c->SetDroppedDown(true);
        auto* l = static_cast<TListBox*>(c->ListControl());
        EXPECT_EQ(l->TopIndex(), std::min(27, resizeeq::LastTopOf(l)));
        EXPECT_LE(l->ItemRect(c->Items().Count() - 1).Bottom, l->ClientHeight());
        c->SetDroppedDown(false);
    }
}

// ---- tree views

TEST(ResizeEquivalence, TreeViewScrolledAndResizedEqualsAFreshOneScrolledAsFar)
{
    auto owner = std::make_unique<TComponent>();
    resizeeq::TreeFamily<TTreeView> f{owner.get(), nullptr, [](int i) { return "Node " + std::to_string(i); }};
    resizeeq::Check(f, 13, resizeeq::Runs(40));
}

}  // namespace

namespace {

// Rows and an extent that fit the list without bars need none, whichever bars showed
// before: a list made small (both bars) and then as large as a fresh list has its room.
TEST(ResizeEquivalence, ListBoxBarsThatOnlyMakeRoomForEachOtherGo)
{
    auto owner = std::make_unique<TComponent>();
    auto make = [&](int w, int h) {
        auto* l = new TListBox(owner.get());
        l->SetBorderStyle(lbsNone);
        l->SetItemHeight(16);
        l->SetBounds(0, 0, w, h);
        for (int i = 0; i < 10; ++i) l->Items().Add("Row " + std::to_string(i));
        l->HandleNeeded();
        l->SetHorizontalExtent(200);
        return l;
    };
    for (int w = 195; w <= 225; w += 3)
        for (int h = 155; h <= 185; h += 3) {
            TListBox* fresh = make(w, h);
            TListBox* l = make(100, 80);
            l->SetBounds(0, 0, w, h);
            EXPECT_EQ(l->ClientWidth(), fresh->ClientWidth()) << w << " x " << h;
            EXPECT_EQ(l->ClientHeight(), fresh->ClientHeight()) << w << " x " << h;
            delete l;
            delete fresh;
        }
}

}  // namespace
