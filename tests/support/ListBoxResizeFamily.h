#pragma once
// The resize generator's family of list boxes (support/ResizeEquivalence.h): rows of one
// height or (lbOwnerDrawVariable) of their own, scrolled by the bar's line steps; changed in
// height, width, row height, font or horizontal extent. L is the platform's list box or a
// list derived from it.
#include <algorithm>
#include <memory>
#include <random>
#include <string>

#include "platform/TestRig.h"
#include "platform/controls/ListBox.h"
#include "support/ResizeEquivalence.h"

namespace resizeeq {

using namespace platform;

struct ListGeometry {
    int width, height, itemHeight, fontSize, extent;
    int items;
    bool variable;
};

// The last top row a list may have: rows from the end that fit wholly.
inline int LastTopOf(platform::TCustomListBox* l)
{
    const int n = l->Count();
    if (n == 0) return 0;
    int y = 0, i = n - 1;
    for (; i >= 0; --i) {
        y += l->ItemRect(i).Height();
        if (y > l->ClientHeight()) break;
    }
    return std::max(0, std::min(n - 1, i + 1));
}

template <class L>
struct ListBoxFamily {
    using View = L;
    using Geometry = ListGeometry;
    platform::TComponent* owner;
    bool variableRows;  // lists of rows of their own heights among them
    Geometry Random(std::mt19937& rng)
    {
        return {Pick(rng, 40, 300), Pick(rng, 20, 500), Pick(rng, 6, 30), Pick(rng, 6, 14),
                Pick(rng, 0, 1) ? 0 : Pick(rng, 50, 600), Pick(rng, 0, 90), variableRows && Pick(rng, 0, 3) == 0};
    }
    static void RowHeights(L* l, const Geometry& g)
    {
        if (!g.variable) return;
        for (int i = 0; i < l->Count(); ++i) l->Perform(LB_SETITEMHEIGHT, WPARAM(i), g.itemHeight + i % 3 * 2);
    }
    View* Make(const Geometry& g)
    {
        auto* l = new L(owner);
        l->SetBorderStyle(lbsNone);
        if (g.variable) l->SetStyle(lbOwnerDrawVariable);
        l->SetItemHeight(g.itemHeight);
        l->Font()->SetSize(g.fontSize);
        l->SetBounds(0, 0, g.width, g.height);
        for (int i = 0; i < g.items; ++i) l->Items().Add("Row " + std::to_string(i));
        l->HandleNeeded();
        RowHeights(l, g);
        l->SetHorizontalExtent(g.extent);
        return l;
    }
    void ScrollTo(View* l, int top)
    {
        for (int k = 0; k < top && l->TopIndex() < LastTopOf(l); ++k) l->Perform(WM_VSCROLL, SB_LINEDOWN, 0);
    }
    int Top(View* l) { return l->TopIndex(); }
    int LastTop(View* l) { return LastTopOf(l); }
    std::string Change(std::mt19937& rng, View* l, Geometry& g)
    {
        switch (Pick(rng, 0, 4)) {
        case 0: g.height = Pick(rng, 20, 700); l->SetBounds(0, 0, g.width, g.height); return "height " + std::to_string(g.height);
        case 1: g.width = Pick(rng, 40, 400); l->SetBounds(0, 0, g.width, g.height); return "width " + std::to_string(g.width);
        case 2:
            g.itemHeight = Pick(rng, 6, 30);
            if (g.variable) RowHeights(l, g);
            else l->SetItemHeight(g.itemHeight);
            return "rows " + std::to_string(g.itemHeight);
        case 3: g.fontSize = Pick(rng, 6, 14); l->Font()->SetSize(g.fontSize); return "font " + std::to_string(g.fontSize);
        default: g.extent = g.extent ? 0 : Pick(rng, 50, 600); l->SetHorizontalExtent(g.extent); return "extent " + std::to_string(g.extent);
        }
    }
    std::string Name(const Geometry& g)
    {
        return std::to_string(g.items) + " rows" + (g.variable ? " variable" : "") + " in " + std::to_string(g.width) + " x " +
               std::to_string(g.height) + " of " + std::to_string(g.itemHeight);
    }
    std::unique_ptr<TBitmap> Paint(View* l) { return PaintToBitmap(l); }
    void Free(View* l) { delete l; }
};

}  // namespace resizeeq
