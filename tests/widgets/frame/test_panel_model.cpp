// Panels collapsed, expanded, moved, sized and aligned inside a parent panel, against a model
// of their bounds kept here: aligned panels stacked from the parent's edges inside its bevel
// and below its visible caption bar, a collapsed panel as high as its caption bar with its
// children hidden, its full height kept while collapsed and given back on expanding.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "platform/controls/StdCtrls.h"
#include "support/Generators.h"
#include "widgets/frame/ExPanel.h"

using namespace platform;
using namespace frame;

namespace {

// Every panel starts with this colour and is expected to show it again once expanded.
const TColor kColour = TColor(0x00A0C0E0);

// The expected state of one panel. A step changes these fields first and the real panel after, and
// Check then compares the two.
struct MPanel {
    TExPanel* panel = nullptr;
    TButton* child = nullptr;
    TAlign align = alNone;
    int left = 0, top = 0, width = 0, height = 0;
    bool collapsed = false;
    // The height to return to on expanding. It is compared with FullHeight only while the panel is
    // collapsed; otherwise the current height counts.
    int full = 0;
    int captionHeight = 20;
    // With 0 the expected colour stays the same through a collapse; above 0 a collapsed panel is
    // expected in its CollapsColor.
    int steps = 0;
    // Set while a bottom- or right-aligned panel changed only its size: the edge it keeps
    // its place among the others by until the next layout.
    bool hasEdge = false;
    // A bottom edge for alBottom, a right edge for alRight. It means nothing unless hasEdge is
    // set.
    int edge = 0;
    TColor colour = kColour;

    // The sort key for bottom and right panels. With top 150 and height 20 it gives 170; if the
    // height becomes 50 with 170 kept, it still gives 170 and not 200.
    int Edge(TAlign a) const
    {
        if (hasEdge) return edge;
        return a == alBottom ? top + height : left + width;
    }
};

// The random steps read the generator through r, so it must be set before Make or any step runs.
// Each step also writes itself to trace, so that a failed check can print the whole run up to it.
struct PanelModelTest : FrameFixture {
    TExPanel* parent = nullptr;
    std::vector<MPanel> panels;
    testsupport::TRandom* r = nullptr;
    std::ostringstream trace;

    // The aligned panels laid out from the parent's client rectangle inside its bevel, below
    // a visible caption bar: top, bottom, left, right, then the client; panels of one kind in
    // the order of their place (then of their making), a panel that only changed its size at
    // the place it had before.
    void Layout()
    {
        const int bevel = parent->BevelWidth();
        TRect rc = Rect(bevel, bevel, parent->ClientWidth() - bevel, parent->ClientHeight() - bevel);
        // The larger of the two, not their sum, because the bar covers the bevel: a bevel of 2 and
        // a bar of 20 start the panels at 20, not 22.
        if (parent->Caption().Visible()) rc.Top = std::max(int(rc.Top), parent->Caption().Height());
        // Returns pointers into panels, so nothing may be added to that vector while a layout
        // runs.
        auto take = [&](TAlign a) {
            std::vector<MPanel*> list;
            for (MPanel& p : panels)
                if (p.align == a) list.push_back(&p);
            // The outermost panel comes first: smallest top or left, but largest bottom or right
            // edge. Equal places keep the order of making, which is why the sort has to be stable.
            std::stable_sort(list.begin(), list.end(), [a](const MPanel* x, const MPanel* y) {
                switch (a) {
                case alTop: return x->top < y->top;
                case alBottom: return x->Edge(alBottom) > y->Edge(alBottom);
                case alLeft: return x->left < y->left;
                case alRight: return x->Edge(alRight) > y->Edge(alRight);
                default: return false;
                }
            });
            return list;
        };
        // Each pass cuts its share off rc before the next one reads it. Top and bottom panels
        // therefore span the full inner width, while left and right ones get only the height
        // remaining between them.
        for (MPanel* p : take(alTop)) {
            p->left = rc.Left, p->top = rc.Top, p->width = rc.Width();
            rc.Top += p->height;
        }
        // With rc.Bottom at 190 and heights 20 and 50, the tops become 170 and 120.
        for (MPanel* p : take(alBottom)) {
            p->left = rc.Left, p->top = rc.Bottom - p->height, p->width = rc.Width();
            rc.Bottom -= p->height;
        }
        for (MPanel* p : take(alLeft)) {
            p->left = rc.Left, p->top = rc.Top, p->height = rc.Height();
            rc.Left += p->width;
        }
        for (MPanel* p : take(alRight)) {
            p->left = rc.Right - p->width, p->top = rc.Top, p->height = rc.Height();
            rc.Right -= p->width;
        }
        for (MPanel* p : take(alClient)) p->left = rc.Left, p->top = rc.Top, p->width = rc.Width(), p->height = rc.Height();
        // The bounds agree with the places again, so the next sort must use them; an edge left set
        // would order a panel by where it once was.
        for (MPanel& p : panels) p.hasEdge = false;
    }

    // Before a change of size alone.
    static void KeepEdge(MPanel& p)
    {
        // Must run before the new size is stored, since Edge computes from the current bounds. An
        // edge already kept stays, being the one from the last layout.
        if (p.hasEdge || (p.align != alBottom && p.align != alRight)) return;
        p.edge = p.Edge(p.align);
        p.hasEdge = true;
    }

    void Make()
    {
        MPanel m;
        m.panel = new TExPanel(parent);
        m.panel->SetParent(parent);
        m.captionHeight = r->Between(12, 30);
        m.panel->Caption().SetHeight(m.captionHeight);
        m.panel->Caption().SetVisible(r->Chance(50));
        m.steps = r->Chance(60) ? 0 : r->Between(1, 4);
        m.panel->CollapsSteps = m.steps;
        m.panel->CollapsDelay = 0;
        m.panel->SetColor(kColour);
        // The panel is still unaligned here, so these bounds hold as given and no Layout is
        // needed.
        m.left = r->Between(0, 200), m.top = r->Between(0, 150), m.width = r->Between(30, 120), m.height = r->Between(25, 50);
        m.panel->SetBounds(m.left, m.top, m.width, m.height);
        m.full = m.height;
        m.child = new TButton(m.panel);
        m.child->SetParent(m.panel);
        m.child->SetBounds(2, 2, 20, 10);
        // Adding may move the vector's elements, so all panels are made before a step takes a
        // reference to one.
        panels.push_back(m);
        trace << "panel " << panels.size() - 1 << " at " << m.left << "," << m.top << " " << m.width << "x" << m.height
              << " caption " << m.captionHeight << " steps " << m.steps << "\n";
    }

    void Collapse(MPanel& p, int i)
    {
        // Left, right and client panels get their height from the layout, so a collapse could not
        // set it.
        if (p.align != alNone && p.align != alTop && p.align != alBottom) return;
        trace << (p.collapsed ? "expand " : "collapse ") << i << "\n";
        KeepEdge(p);
        if (!p.collapsed) {
            p.full = p.height;
            p.height = p.captionHeight;
            if (p.steps > 0) p.colour = p.panel->CollapsColor;
        } else {
            // A height set while collapsed is dropped here: full 40, collapsed to 20, then sized
            // to 35, still expands to 40.
            p.height = p.full;
            if (p.steps > 0) p.colour = kColour;
        }
        p.collapsed = !p.collapsed;
        Layout();
        p.panel->SetCollaps(p.collapsed);
    }
    void Move(MPanel& p, int i)
    {
        // Aligned panels are placed by the layout. An unaligned one takes no room from the others,
        // so no Layout follows.
        if (p.align != alNone) return;
        p.left = r->Between(-20, 250), p.top = r->Between(-20, 200);
        trace << "move " << i << " to " << p.left << "," << p.top << "\n";
        p.panel->SetBounds(p.left, p.top, p.width, p.height);
    }
    void Size(MPanel& p, int i)
    {
        // Only the dimension the layout leaves to the panel is changed: height for top and bottom,
        // width for left and right, either one when unaligned.
        const bool tall = p.align == alTop || p.align == alBottom || (p.align == alNone && r->Chance(50));
        if (p.align == alClient) return;
        if (tall) {
            KeepEdge(p);
            p.height = r->Between(15, 50);
            if (!p.collapsed) p.full = p.height;
            trace << "height " << i << " " << p.height << "\n";
            Layout();
            p.panel->SetHeight(p.height);
        } else {
            if (p.collapsed && p.align != alNone) return;
            KeepEdge(p);
            p.width = r->Between(20, 60);
            trace << "width " << i << " " << p.width << "\n";
            Layout();
            p.panel->SetWidth(p.width);
        }
    }
    void Align(MPanel& p, int i)
    {
        static const TAlign kAligns[] = {alNone, alTop, alBottom, alLeft, alRight, alClient};
        TAlign a = r->Pick(kAligns);
        // A collapsed panel may only take an alignment that leaves its height alone.
        if (p.collapsed && a != alNone && a != alTop && a != alBottom) return;
        // Kept to sizes that leave room for the rest.
        if ((a == alTop || a == alBottom) && std::max(p.height, p.collapsed ? p.full : 0) > 50) return;
        if ((a == alLeft || a == alRight) && p.width > 60) return;
        // One client panel at most, since each would be given the whole remaining rectangle.
        if (a == alClient && std::any_of(panels.begin(), panels.end(), [](const MPanel& q) { return q.align == alClient; }))
            return;
        trace << "align " << i << " " << int(a) << "\n";
        if (a != p.align) p.hasEdge = false;
        // The panel enters its new group at the place its present bounds give it: one with top 120
        // goes below a top-aligned one at 20.
        p.align = a;
        Layout();
        p.panel->SetAlign(a);
    }
    void ParentSize()
    {
        const int w = r->Between(320, 380), h = r->Between(290, 320);
        trace << "parent " << w << "x" << h << "\n";
        // Here the real control changes first, because Layout reads the parent's client size from
        // it. The same holds for the caption bar in ParentCaption.
        parent->SetBounds(parent->Left(), parent->Top(), w, h);
        Layout();
    }
    void ParentCaption()
    {
        const bool v = !parent->Caption().Visible();
        trace << "parent caption " << v << "\n";
        parent->Caption().SetVisible(v);
        Layout();
    }

    // A failed ASSERT leaves only this method, so callers must test HasFatalFailure before going
    // on.
    void Check()
    {
        for (std::size_t i = 0; i < panels.size(); ++i) {
            const MPanel& p = panels[i];
            TExPanel* e = p.panel;
            const std::string at = "panel " + std::to_string(i) + "\n" + trace.str();
            ASSERT_EQ(e->Left(), p.left) << at;
            ASSERT_EQ(e->Top(), p.top) << at;
            ASSERT_EQ(e->Width(), p.width) << at;
            ASSERT_EQ(e->Height(), p.height) << at;
            ASSERT_EQ(e->Collaps(), p.collapsed) << at;
            ASSERT_EQ(e->FullHeight(), p.collapsed ? p.full : p.height) << at;
            ASSERT_EQ(p.child->Visible(), !p.collapsed) << at;
            ASSERT_EQ(e->Color(), p.colour) << at;
        }
    }
};

}  // namespace

// Each seed builds a new parent with two to five panels and takes 40 random steps, checking all
// panels after every one, so the last line of the trace is the step that broke the match.
TEST_F(PanelModelTest, RandomPanelsMatchAModelOfTheirBounds)
{
    const unsigned runs = testsupport::GeneratorRuns(60);
    for (unsigned seed = 1; seed <= runs; ++seed) {
        testsupport::TRandom rnd(seed);
        r = &rnd;
        trace.str("");
        trace << "seed " << seed << "\n";
        // The entries of the previous seed point to panels under a parent already freed, so they
        // go before new ones are made.
        panels.clear();
        parent = new TExPanel(form);
        parent->SetParent(form);
        parent->SetBounds(10, 10, 360, 300);
        parent->Caption().SetHeight(r->Between(14, 24));
        parent->Caption().SetVisible(r->Chance(50));
        const int count = r->Between(2, 5);
        for (int i = 0; i < count; ++i) Make();
        Check();
        if (HasFatalFailure()) return;
        for (int step = 0; step < 40; ++step) {
            const int i = r->Below(int(panels.size()));
            MPanel& p = panels[std::size_t(i)];
            switch (r->Below(7)) {
            case 0: case 1: Collapse(p, i); break;
            case 2: Move(p, i); break;
            case 3: Size(p, i); break;
            case 4: Align(p, i); break;
            case 5: ParentSize(); break;
            // The caption bar changes less often than the rest; the draws left over go to
            // Collapse.
            default: if (r->Chance(30)) ParentCaption(); else Collapse(p, i); break;
            }
            Check();
            if (HasFatalFailure()) return;
        }
        parent->Free();
        parent = nullptr;
    }
}

// Aligned children follow the parent's caption bar when it shows, grows or hides.
TEST_F(PanelModelTest, AlignedChildrenFollowTheCaptionBar)
{
    parent = new TExPanel(form);
    parent->SetParent(form);
    parent->SetBounds(10, 10, 300, 200);
    auto* top = new TExPanel(parent);
    top->SetParent(parent);
    top->SetHeight(30);
    top->SetAlign(alTop);
    auto* client = new TExPanel(parent);
    client->SetParent(parent);
    client->SetAlign(alClient);
    const int bevel = parent->BevelWidth();
    struct Step {
        const char* name;
        bool visible;
        int height;
    };
    // The steps build on each other. The last one keeps height 12 but hides the bar, so the
    // children must move back up to the bevel.
    const Step steps[] = {{"shown", true, 20}, {"higher", true, 34}, {"lower", true, 12}, {"hidden", false, 12}};
    for (const Step& s : steps) {
        parent->Caption().SetHeight(s.height);
        parent->Caption().SetVisible(s.visible);
        // At height 34, with a smaller bevel, the top panel starts at 34 and the client at 64,
        // while the client's lower edge stays at the bevel.
        const int first = s.visible ? std::max(bevel, s.height) : bevel;
        EXPECT_EQ(top->Top(), first) << s.name;
        EXPECT_EQ(client->Top(), first + 30) << s.name;
        EXPECT_EQ(client->Top() + client->Height(), parent->ClientHeight() - bevel) << s.name;
    }
}

// Found by the generator's long run (seed 1639 of 3000): a bottom-aligned panel that grew
// by more than the height of the bottom-aligned panels under it (set higher, or expanded)
// passed below them, its top kept and so its bottom edge sorting it last.
TEST_F(PanelModelTest, AGrowingBottomPanelKeepsItsPlaceAmongTheBottomPanels)
{
    parent = new TExPanel(form);
    parent->SetParent(form);
    parent->SetBounds(10, 10, 300, 200);
    auto* lower = new TExPanel(parent);
    lower->SetParent(parent);
    lower->SetHeight(20);
    lower->SetAlign(alBottom);
    auto* upper = new TExPanel(parent);
    upper->SetParent(parent);
    upper->SetHeight(20);
    upper->SetAlign(alBottom);
    const int bottom = parent->ClientHeight() - parent->BevelWidth();
    ASSERT_EQ(lower->Top(), bottom - 20);
    ASSERT_EQ(upper->Top(), bottom - 40);
    // Taking bottom as 190, upper spans 150 to 170. Grown by 30 with its top kept it would end at
    // 200, past lower's 190; keeping its place, it must span 120 to 170.
    upper->SetHeight(50);
    EXPECT_EQ(lower->Top(), bottom - 20);
    EXPECT_EQ(upper->Top(), bottom - 70);
}
