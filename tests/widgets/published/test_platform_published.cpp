// The platform's own controls, timer and actions, each placed in a form with a few settings
// changed: written, read into a new form, the settings kept, and the form read written again
// to the same bytes. A new one writes none of its published settings.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "PublishedWalk.h"
#include "base/StringList.h"
#include "platform/Streaming.h"
#include "platform/TestRig.h"
#include "platform/controls/ActnList.h"
#include "platform/controls/Buttons.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/DateTimePicker.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Grids.h"
#include "platform/controls/Mask.h"
#include "platform/controls/PageControl.h"
#include "platform/controls/RichEdit.h"
#include "platform/controls/Splitter.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/TabControl.h"
#include "platform/controls/TreeView.h"
#include "platform/forms/Forms.h"
#include "platform/system/Thread.h"

using namespace platform;

namespace {

// The size matters to the expected texts: a splitter 3 wide at the right of a 400 by 300 form
// stands at 397 and is 300 high. Changing it here means changing those texts.
std::unique_ptr<TForm> NewForm()
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetName("Form1");
    form->SetBounds(0, 0, 400, 300);
    return form;
}

// The form is the owner whatever the parent is, so a control inside a panel is still found through
// the form. The pointer returned is for setting up and must not be deleted. A null parent leaves
// the control without one.
template <class T>
T* Make(TForm& form, const char* name, TWinControl* parent)
{
    auto* c = new T(&form);
    c->SetName(name);
    if (parent) c->SetParent(parent);
    return c;
}

// The fixed name is the one Held looks for, so a form should get one component this way; further
// ones go through Make or are built by hand under other names.
template <class T>
T* Place(TForm& form)
{
    return Make<T>(form, "Placed", &form);
}

std::string B(bool b) { return b ? "1" : "0"; }
std::string I(long long v) { return std::to_string(v); }
// Gives left, top, then width by height: "1,1,3x148" is a control at 1,1 that is 3 wide and 148
// high.
std::string Bounds(const TControl& c)
{
    return I(c.Left()) + "," + I(c.Top()) + "," + I(c.Width()) + "x" + I(c.Height());
}
// What every control shows beside its bounds.
std::string Basics(const TControl& c)
{
    // For example "a4 k3 e1 v1 h[drag]10" means align 4, anchors 3, enabled, visible, the hint
    // "drag", ShowHint on and ParentShowHint off. Anchors add up as bits: 3 is left and top, the
    // right edge adds 4 and the bottom edge 8.
    return "a" + I(c.Align()) + " k" + I(c.Anchors()) + " e" + B(c.Enabled()) + " v" + B(c.Visible()) + " h[" + c.Hint() +
           "]" + B(c.ShowHint()) + B(c.ParentShowHint());
}

// Works on the placed form and on the read one alike, since it goes by name.
template <class T>
T& Get(TComponent& root, const char* name)
{
    auto* c = dynamic_cast<T*>(root.FindComponent(name));
    // Thrown for a missing name and for a component of another class. The callers get a reference
    // and need no null check; the exception fails the test with the name in its message.
    if (!c) throw std::runtime_error(std::string("no ") + name);
    return *c;
}

// The same held function runs on the form as placed and on the form as read, and both results must
// equal expected.
struct Case {
    const char* what;
    std::function<void(TForm&)> place;
    // The settings as the form holds them.
    std::function<std::string(TComponent&)> held;
    // Written out by hand, so a setter that does nothing is caught as well as a setting lost on
    // the way.
    const char* expected;
};

// T is given by the row and F is deduced from the lambda. It serves rows that inspect the one
// component named Placed; the action row looks at two components and has its own function.
template <class T, class F>
std::function<std::string(TComponent&)> Held(F f)
{
    return [f](TComponent& root) { return f(Get<T>(root, "Placed")); };
}

}  // namespace

// Each row is checked twice against its expected text, before writing and after reading, and the
// two writings are then compared byte for byte. That last step covers settings the row's text
// leaves out.
TEST(PlatformPublished, EachClassKeepsItsSettings)
{
    EnsurePlatform();
    const std::vector<Case> cases = {
        {"splitter: hidden, at the top of a panel that then shrinks",
         [](TForm& f) {
             auto* p = Make<TPanel>(f, "Panel1", &f);
             // The panel has its full height before the splitter goes in. Still aligned left, the
             // splitter takes the panel's inside: 150 less 1 at the top and 1 at the bottom gives
             // the 148 in the expected bounds.
             p->SetBounds(10, 10, 200, 150);
             auto* s = Make<TSplitter>(f, "Placed", p);
             // Hidden before the next steps, so that neither the new alignment nor the smaller
             // panel moves it: the expected text has align 1 together with the old 1,1,3x148.
             s->SetVisible(false);
             s->SetAlign(alTop);
             s->SetMinSize(45);
             // Last, so that the kept height of 148 is more than the panel now has, and reading
             // cannot arrive at it by aligning the splitter again.
             p->SetHeight(60);
         },
         Held<TSplitter>([](TSplitter& s) { return Basics(s) + " " + Bounds(s) + " m" + I(s.MinSize()); }),
         "a1 k3 e1 v0 h[]01 1,1,3x148 m45"},
        {"splitter: shown at the right with a hint",
         [](TForm& f) {
             auto* s = Place<TSplitter>(f);
             // The expected 397,0,3x300 follows from this: 400 less the width of 3, over the
             // form's full height.
             s->SetAlign(alRight);
             s->SetHint("drag");
             // With ShowHint on this gives "10" after the hint; a control left alone shows "01".
             s->SetParentShowHint(false);
             s->SetShowHint(true);
         },
         Held<TSplitter>([](TSplitter& s) { return Basics(s) + " " + Bounds(s); }), "a4 k3 e1 v1 h[drag]10 397,0,3x300"},
        {"timer: disabled, every 250 ms",
         [](TForm& f) {
             // Built by hand and not with Make, which also deals with a parent; a timer has an
             // owner and a name but no place in a window.
             auto* t = new TTimer(&f);
             t->SetName("Placed");
             t->SetEnabled(false);
             t->SetInterval(250);
         },
         Held<TTimer>([](TTimer& t) { return B(t.Enabled()) + " " + I(t.Interval()); }), "0 250"},
        {"action: its caption, hint and state, in its list",
         [](TForm& f) {
             auto* l = new TActionList(&f);
             l->SetName("ActionList1");
             auto* a = new TAction(&f);
             a->SetName("Placed");
             // The form owns the action as well as the list, so membership of the list is a
             // separate fact that has to survive writing and reading.
             l->Add(a);
             a->Caption = "Open";
             a->Hint = "Opens";
             a->Checked = true;
             a->SetEnabled(false);
         },
         [](TComponent& root) {
             auto& a = Get<TAction>(root, "Placed");
             auto& l = Get<TActionList>(root, "ActionList1");
             // The expected "10 11" reads: checked, not enabled, one action in the list, and that
             // action is the very object found by name. The last digit would be 0 if reading made
             // a second action for the list.
             return a.Caption + " " + a.Hint + " " + B(a.Checked) + B(a.Enabled()) + " " + I(l.ActionCount()) +
                    B(l.ActionCount() == 1 && l.Actions(0) == &a);
         },
         "Open Opens 10 11"},
        {"bevel: a raised line at the bottom",
         [](TForm& f) {
             auto* b = Place<TBevel>(f);
             b->SetShape(bsTopLine);
             b->SetStyle(bsRaised);
             b->SetAlign(alBottom);
             // Shows as e0 in the expected text; the closing "21" is the shape followed by the
             // style.
             b->SetEnabled(false);
         },
         Held<TBevel>([](TBevel& b) { return Basics(b) + " " + I(b.Shape()) + I(b.Style()); }), "a2 k3 e0 v1 h[]01 21"},
        {"image: centred, stretched, transparent",
         [](TForm& f) {
             auto* i = Place<TImage>(f);
             i->SetCenter(true);
             i->SetStretch(true);
             i->SetTransparent(true);
             // Left, top and right: 1, 2 and 4 make the k7 expected.
             i->SetAnchors(akLeft | akTop | akRight);
             // This bitmap ends with the lambda, yet its width of 7 is read afterwards, so the row
             // depends on the picture keeping a copy of its own.
             TBitmap b(7, 5);
             i->Picture()->SetGraphic(&b);
         },
         Held<TImage>([](TImage& i) {
             return Basics(i) + " " + B(i.Center()) + B(i.Stretch()) + B(i.Transparent()) + " " + I(i.Picture()->Width());
         }),
         "a0 k7 e1 v1 h[]01 111 7"},
        {"date time picker: a time, disabled",
         [](TForm& f) {
             auto* d = Place<TDateTimePicker>(f);
             d->SetKind(dtkTime);
             d->SetEnabled(false);
             // The expected "11" is kind 1 followed by the check box being shown.
             d->SetShowCheckbox(true);
         },
         Held<TDateTimePicker>([](TDateTimePicker& d) { return Basics(d) + " " + I(d.Kind()) + B(d.ShowCheckbox()); }),
         "a0 k3 e0 v1 h[]01 11"},
        {"draw grid: counts, fixed ones, sizes, options",
         [](TForm& f) {
             auto* g = Place<TDrawGrid>(f);
             // The counts come before the fixed columns, so that 2 fixed ones fit within 7. The
             // expected "7321" is 7 columns, 3 rows, 2 fixed columns and the 1 fixed row this case
             // leaves alone.
             g->SetColCount(7);
             g->SetRowCount(3);
             g->SetFixedCols(2);
             g->SetDefaultColWidth(40);
             g->SetDefaultRowHeight(18);
             // Added to the options already there, so the others keep their defaults; the text
             // checks this one bit and leaves the rest to the byte comparison.
             g->SetOptions(g->Options() | goEditing);
         },
         Held<TDrawGrid>([](TDrawGrid& g) {
             return I(g.ColCount()) + I(g.RowCount()) + I(g.FixedCols()) + I(g.FixedRows()) + " " +
                    I(g.DefaultColWidth()) + "x" + I(g.DefaultRowHeight()) + " " + B((g.Options() & goEditing) != 0);
         }),
         "7321 40x18 1"},
        {"string grid: no fixed row, client aligned",
         [](TForm& f) {
             auto* g = Place<TStringGrid>(f);
             g->SetRowCount(9);
             // The expected "90" is two numbers side by side, 9 rows and 0 fixed ones.
             g->SetFixedRows(0);
             g->SetAlign(alClient);
         },
         Held<TStringGrid>([](TStringGrid& g) { return Basics(g) + " " + I(g.RowCount()) + I(g.FixedRows()); }),
         "a5 k3 e1 v1 h[]01 90"},
        {"mask edit: mask, text, read-only",
         [](TForm& f) {
             auto* e = Place<TMaskEdit>(f);
             // The mask comes before the text, which has to fit its three digit places. MaxLength
             // is not set in this row, so the 3 in the expected "31" comes from the mask; the 1 is
             // read-only.
             e->SetEditMask("000;1;_");
             e->SetText("123");
             e->SetReadOnly(true);
         },
         Held<TMaskEdit>([](TMaskEdit& e) {
             return e.EditMask() + " " + e.Text() + " " + I(e.MaxLength()) + B(e.ReadOnly());
         }),
         "000;1;_ 123 31"},
        {"page control: sheets in their page order, captions, the active one",
         [](TForm& f) {
             auto* pc = Place<TPageControl>(f);
             pc->SetAlign(alClient);
             const char* names[] = {"Sheet1", "Sheet2", "Sheet3"};
             for (const char* n : names) {
                 auto* s = new TTabSheet(&f);
                 s->SetName(n);
                 // A sheet joins through its page control, here in the order Sheet1, Sheet2,
                 // Sheet3.
                 s->SetPageControl(pc);
                 s->SetText(std::string("Page ") + n);
             }
             Get<TTabSheet>(f, "Sheet2").SetTabVisible(false);
             // Makes the page order differ from the order of creation: Sheet3, Sheet1, Sheet2. A
             // form read back in creation order would fail the expected text.
             Get<TTabSheet>(f, "Sheet3").SetPageIndex(0);
             // Done after the move, so the active page is the one that now stands first.
             pc->SetActivePage(&Get<TTabSheet>(f, "Sheet3"));
         },
         Held<TPageControl>([](TPageControl& pc) {
             std::string s = Basics(pc) + " " + I(pc.PageCount());
             for (int i = 0; i < pc.PageCount(); ++i)
                 s += " " + pc.Pages(i)->Name() + ":" + pc.Pages(i)->Text() + B(pc.Pages(i)->TabVisible());
             // The digit after a page's text is its TabVisible, so "Sheet2:Page Sheet20" is the
             // caption "Page Sheet2" and a hidden tab.
             return s + " > " + (pc.ActivePage() ? pc.ActivePage()->Name() : "none");
         }),
         "a5 k3 e1 v1 h[]01 3 Sheet3:Page Sheet31 Sheet1:Page Sheet11 Sheet2:Page Sheet20 > Sheet3"},
        {"tab control: tabs, the selected one, at the bottom",
         [](TForm& f) {
             auto* t = Place<TTabControl>(f);
             t->Tabs().Add("a");
             t->Tabs().Add("b");
             t->Tabs().Add("c");
             // Needs the three tabs above it, as 2 is the last index. The expected "3b 21" is the
             // count, the second tab, this index and the position at the bottom.
             t->SetTabIndex(2);
             t->SetTabPosition(tpBottom);
         },
         Held<TTabControl>([](TTabControl& t) {
             return I(t.Tabs().Count()) + t.Tabs()[1] + " " + I(t.TabIndex()) + I(t.TabPosition());
         }),
         "3b 21"},
        {"progress bar: range, position, step, look",
         [](TForm& f) {
             auto* p = Place<TProgressBar>(f);
             p->SetMax(50);
             p->SetMin(10);
             // Set once the range is 10 to 50, so that 30 lies within it. In the expected "511"
             // the step is 5, then come smooth and the vertical orientation.
             p->SetPosition(30);
             p->SetStep(5);
             p->SetSmooth(true);
             p->SetOrientation(pbVertical);
         },
         Held<TProgressBar>([](TProgressBar& p) {
             return I(p.Min()) + "-" + I(p.Max()) + " " + I(p.Position()) + " " + I(p.Step()) + B(p.Smooth()) +
                    I(p.Orientation());
         }),
         "10-50 30 511"},
        {"radio group: caption, columns, items, the checked one",
         [](TForm& f) {
             auto* g = Place<TRadioGroup>(f);
             g->SetText("Pick");
             g->SetColumns(2);
             g->Items().Add("x");
             g->Items().Add("y");
             g->Items().Add("z");
             // After the items, so that there is a second button to check; "3z 1" is the count,
             // the last item and this index.
             g->SetItemIndex(1);
         },
         Held<TRadioGroup>([](TRadioGroup& g) {
             return g.Text() + " " + I(g.Columns()) + " " + I(g.Items().Count()) + g.Items()[2] + " " + I(g.ItemIndex());
         }),
         "Pick 2 3z 1"},
        {"rich edit: read-only, unwrapped, at the right",
         [](TForm& f) {
             auto* e = Place<TRichEdit>(f);
             e->SetReadOnly(true);
             e->SetWordWrap(false);
             e->SetAlign(alRight);
         },
         Held<TRichEdit>([](TRichEdit& e) { return Basics(e) + " " + B(e.ReadOnly()) + B(e.WordWrap()); }),
         "a4 k3 e1 v1 h[]01 10"},
        {"scroll bar: upright, range, page, position, steps",
         [](TForm& f) {
             auto* s = Place<TScrollBar>(f);
             s->SetKind(sbVertical);
             s->SetBounds(5, 6, 17, 150);
             // The arguments are position, minimum and maximum, as the expected "-10..40" and
             // "@25" show. The negative minimum makes sure a sign survives the stream.
             s->SetParams(25, -10, 40);
             s->SetPageSize(10);
             s->SmallChange = 2;
             s->LargeChange = 8;
         },
         Held<TScrollBar>([](TScrollBar& s) {
             return I(s.Kind()) + " " + Bounds(s) + " " + I(s.Min()) + ".." + I(s.Max()) + " p" + I(s.PageSize()) + " @" +
                    I(s.Position()) + " " + I(s.SmallChange) + "/" + I(s.LargeChange);
         }),
         "1 5,6,17x150 -10..40 p10 @25 2/8"},
        {"speed button: caption, group, down, look",
         [](TForm& f) {
             auto* b = Place<TSpeedButton>(f);
             b->SetText("Go");
             b->SetGroupIndex(1);
             b->SetAllowAllUp(true);
             // Comes after the button has its group. In the expected "1111" the digits are group,
             // AllowAllUp, Down and Flat; "226" is layout, margin and spacing.
             b->SetDown(true);
             b->SetFlat(true);
             b->SetLayout(blGlyphTop);
             b->SetMargin(2);
             b->SetSpacing(6);
             // Like the image's bitmap this one ends with the lambda, while the glyph's width of
             // 16 is read later from the button.
             TBitmap g(16, 8);
             b->SetGlyph(&g);
             b->SetNumGlyphs(2);
         },
         Held<TSpeedButton>([](TSpeedButton& b) {
             return b.Text() + " " + I(b.GroupIndex()) + B(b.AllowAllUp()) + B(b.Down()) + B(b.Flat()) + " " +
                    I(b.Layout()) + I(b.Margin()) + I(b.Spacing()) + " " + I(b.Glyph()->Width()) + "/" + I(b.NumGlyphs());
         }),
         "Go 1111 226 16/2"},
        {"status bar: a simple panel at the top",
         [](TForm& f) {
             auto* s = Place<TStatusBar>(f);
             s->SetAlign(alTop);
             s->SetSimplePanel(true);
             s->SetSimpleText("Ready");
             s->SetSizeGrip(false);
         },
         Held<TStatusBar>([](TStatusBar& s) {
             return Basics(s) + " " + B(s.SimplePanel()) + s.SimpleText() + B(s.SizeGrip());
         }),
         "a1 k3 e1 v1 h[]01 1Ready0"},
        {"tree view: disabled, anchored, with its own hint",
         [](TForm& f) {
             auto* t = Place<TTreeView>(f);
             t->SetEnabled(false);
             // Left, top and bottom: 1, 2 and 8 make the k11 expected.
             t->SetAnchors(akLeft | akTop | akBottom);
             t->SetHint("tree");
             t->SetParentShowHint(false);
             t->SetShowHint(true);
         },
         Held<TTreeView>([](TTreeView& t) { return Basics(t); }), "a0 k11 e0 v1 h[tree]10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto form = NewForm();
        c.place(*form);
        // Checked before anything is written, so a setter at fault is told apart from a fault in
        // writing or reading.
        EXPECT_EQ(c.held(*form), c.expected) << "as placed";
        const std::string first = pubtest::Write(*form);
        TMemoryStream m(first);
        std::unique_ptr<TComponent> back(m.ReadComponent(nullptr));
        // The lines below use the read form, so the test stops here if there is none.
        ASSERT_TRUE(back);
        EXPECT_EQ(c.held(*back), c.expected);
        EXPECT_EQ(pubtest::Write(*back), first) << "the second write";
    }
}

// A new one of each class, placed and written: its published settings are at their
// defaults, so none of them is in the stream, and writing changed nothing.
TEST(PlatformPublished, NewOnesWriteNoSettings)
{
    EnsurePlatform();
    // One class and the published names that must be missing from the stream when nothing has been
    // set. Unlike Case it holds no values: a default shows by not being written.
    struct Unwritten {
        const char* what;
        std::function<void(TForm&)> place;
        std::vector<std::string> names;
    };
    const std::vector<std::string> basics = {"Align", "Anchors", "Enabled", "Hint", "ShowHint", "ParentShowHint", "Visible"};
    // Takes its list by value, appends the common names and returns it. basics is held by
    // reference, which works because the lambda is used only while the table below is built.
    auto with = [&basics](std::vector<std::string> more) {
        more.insert(more.end(), basics.begin(), basics.end());
        return more;
    };
    // The tab sheet, the timer and the action list their names without the common ones. Each row
    // must name its component Placed, through Place or by hand.
    const std::vector<Unwritten> cases = {
        {"splitter", [](TForm& f) { Place<TSplitter>(f); }, with({"MinSize", "Color", "ParentColor"})},
        {"bevel", [](TForm& f) { Place<TBevel>(f); }, with({"Shape", "Style"})},
        {"image", [](TForm& f) { Place<TImage>(f); }, with({"Center", "Stretch", "Transparent", "AutoSize"})},
        {"date time picker", [](TForm& f) { Place<TDateTimePicker>(f); }, with({"Kind", "TabStop", "Color", "Checked"})},
        {"draw grid", [](TForm& f) { Place<TDrawGrid>(f); },
         with({"ColCount", "RowCount", "FixedCols", "FixedRows", "DefaultColWidth", "DefaultRowHeight", "Options",
               "TabStop", "Color"})},
        {"mask edit", [](TForm& f) { Place<TMaskEdit>(f); }, with({"EditMask", "Text", "MaxLength", "ReadOnly"})},
        {"page control", [](TForm& f) { Place<TPageControl>(f); }, with({"ActivePage", "TabStop"})},
        {"tab sheet", [](TForm& f) { Place<TTabSheet>(f); }, {"Caption", "TabVisible", "ImageIndex", "Highlighted"}},
        {"tab control", [](TForm& f) { Place<TTabControl>(f); }, with({"Tabs", "TabIndex", "TabPosition", "TabStop"})},
        {"progress bar", [](TForm& f) { Place<TProgressBar>(f); },
         with({"Min", "Max", "Position", "Step", "Smooth", "Orientation"})},
        {"radio group", [](TForm& f) { Place<TRadioGroup>(f); },
         with({"Caption", "Columns", "Items", "ItemIndex", "Color", "ParentColor"})},
        {"rich edit", [](TForm& f) { Place<TRichEdit>(f); }, with({"ReadOnly", "WordWrap", "BorderStyle", "TabStop"})},
        {"scroll bar", [](TForm& f) { Place<TScrollBar>(f); },
         with({"Kind", "Min", "Max", "Position", "PageSize", "SmallChange", "LargeChange", "TabStop"})},
        {"speed button", [](TForm& f) { Place<TSpeedButton>(f); },
         with({"Caption", "Down", "Flat", "GroupIndex", "Glyph.Data", "Layout", "Margin", "Spacing", "NumGlyphs", "Color"})},
        {"status bar", [](TForm& f) { Place<TStatusBar>(f); }, with({"SimplePanel", "SimpleText", "SizeGrip", "Color"})},
        {"tree view", [](TForm& f) { Place<TTreeView>(f); }, with({"TabStop", "Color"})},
        {"timer", [](TForm& f) { (new TTimer(&f))->SetName("Placed"); }, {"Enabled", "Interval"}},
        {"action", [](TForm& f) { (new TAction(&f))->SetName("Placed"); }, {"Caption", "Checked", "Enabled", "Hint"}},
    };
    for (const Unwritten& u : cases) {
        SCOPED_TRACE(u.what);
        // A new form for each row, so the name Placed is never taken twice.
        auto form = NewForm();
        u.place(*form);
        pubtest::ExpectPlacedWritesNone(*form, u.names);
    }
}
