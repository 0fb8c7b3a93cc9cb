/*
 * Builds trees from a few random numbers and works them through their own scroll messages and
 * setters, so that Check can compare a changed tree with a fresh one. Random draws the geometry
 * and Make turns it into a tree. Change then alters the geometry and the live tree together, so a
 * later Make from the same geometry gives the tree to compare with. Rows, Top and LastTop count
 * along the same walk of visible nodes, which keeps their numbers comparable.
 */
#pragma once
// The resize generator's family of tree views (support/ResizeEquivalence.h): nodes, some with
// children, some of those expanded; scrolled by the bar's line steps; changed in height,
// width, row height, font, or a node expanded or collapsed.
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "platform/TestRig.h"
#include "platform/controls/TreeView.h"
#include "support/ResizeEquivalence.h"

namespace resizeeq {

struct TreeGeometry {
    int width, height, itemHeight, fontSize, nodes;
    unsigned expanded;  // bit k: node k (of the first 32) expanded
};

// Owner and text must be set before Make. Text must give the same string for the same number,
// since two trees built from one geometry are compared by their pixels.
template <class Tree>
struct TreeFamily {
    using View = Tree;
    using Geometry = TreeGeometry;
    platform::TComponent* owner;
    platform::TWinControl* parent;         // null: none
    std::function<std::string(int)> text;  // a node's text
    Geometry Random(std::mt19937& rng)
    {
        // A braced list is evaluated left to right, so a seed gives the same geometry each time.
        return {Pick(rng, 60, 300), Pick(rng, 30, 500), Pick(rng, 8, 30), Pick(rng, 6, 14), Pick(rng, 0, 60), unsigned(rng())};
    }
    static void ExpandAsGiven(View* t, const Geometry& g)
    {
        int k = 0;
        for (platform::TTreeNode* n = t->Items()->GetFirstNode(); n; n = n->GetNextSibling(), ++k) {
            // The test of k comes first because shifting a 32-bit value by 32 or more is
            // undefined; later nodes are collapsed.
            if (k < 32 && (g.expanded >> k & 1)) n->Expand(false);
            else n->Collapse(false);
        }
    }
    View* Make(const Geometry& g)
    {
        auto* t = new Tree(owner);
        if (parent) t->SetParent(parent);
        t->SetItemHeight(g.itemHeight);
        t->Font()->SetSize(g.fontSize);
        t->SetBounds(0, 0, g.width, g.height);
        for (int i = 0; i < g.nodes; ++i) {
            platform::TTreeNode* n = t->Items()->Add(nullptr, text(i));
            // Node 3 gets three children, numbered 4000 to 4002; nodes 0, 4 and 8 get none.
            for (int c = 0; c < i % 4; ++c) t->Items()->AddChild(n, text(1000 * (i + 1) + c));
        }
        ExpandAsGiven(t, g);
        t->HandleNeeded();
        return t;
    }
    static int Rows(View* t)
    {
        int n = 0;
        for (platform::TTreeNode* r = t->Items()->GetFirstNode(); r; r = r->GetNextVisible()) ++n;
        return n;
    }
    void ScrollTo(View* t, int top)
    {
        // Here top counts line steps from the present position, so it equals a row only on a tree
        // not yet scrolled.
        for (int k = 0; k < top && Top(t) < LastTop(t); ++k) t->Perform(platform::WM_VSCROLL, platform::SB_LINEDOWN, 0);
    }
    int Top(View* t)
    {
        int row = 0;
        const platform::TTreeNode* top = t->TopItem();
        if (!top) return 0;
        for (platform::TTreeNode* r = t->Items()->GetFirstNode(); r && r != top; r = r->GetNextVisible()) ++row;
        return row;
    }
    // Rows that fit wholly, at least one.
    int LastTop(View* t) { return std::max(0, Rows(t) - std::max(1, t->ClientHeight() / t->ItemHeight())); }
    std::string Change(std::mt19937& rng, View* t, Geometry& g)
    {
        switch (Pick(rng, 0, 4)) {
        case 0: g.height = Pick(rng, 30, 700); t->SetBounds(0, 0, g.width, g.height); return "height " + std::to_string(g.height);
        case 1: g.width = Pick(rng, 40, 400); t->SetBounds(0, 0, g.width, g.height); return "width " + std::to_string(g.width);
        case 2: g.itemHeight = Pick(rng, 8, 30); t->SetItemHeight(g.itemHeight); return "rows " + std::to_string(g.itemHeight);
        case 3: g.fontSize = Pick(rng, 6, 14); t->Font()->SetSize(g.fontSize); return "font " + std::to_string(g.fontSize);
        default:
            // Flips one node: 5 with bit 2 picked becomes 1, which collapses node 2. A bit past
            // the last node changes only the geometry.
            g.expanded ^= 1u << Pick(rng, 0, 31);
            ExpandAsGiven(t, g);
            return "expanded " + std::to_string(g.expanded);
        }
    }
    std::string Name(const Geometry& g)
    {
        return std::to_string(g.nodes) + " nodes in " + std::to_string(g.width) + " x " + std::to_string(g.height) + " of " +
               std::to_string(g.itemHeight);
    }
    std::unique_ptr<platform::TBitmap> Paint(View* t) { return platform::PaintToBitmap(t); }
    void Free(View* t) { delete t; }
};

}  // namespace resizeeq
