// The editor's companions, the flat controls and the plot controls placed in a form, one
// setting changed at a time: written, read into a new form, the setting (and every other)
// kept, and the form written again to the same bytes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PublishedWalk.h"
#include "platform/TestRig.h"
#include "platform/controls/Controls.h"
#include "platform/forms/Forms.h"
#include "widgets/flat/FlatCheckBox.h"
#include "widgets/flat/FlatCheckListBox.h"
#include "widgets/flat/FlatColorComboBox.h"
#include "widgets/flat/FlatListBox.h"
#include "widgets/flat/StyleSelectors.h"
#include "widgets/memo/ExMemo.h"
#include "widgets/memo/MemoFind.h"
#include "widgets/memo/MemoSource.h"
#include "widgets/memo/MemoStrings.h"
#include "widgets/memo/MemoStyler.h"
#include "widgets/plot/LegendList.h"
#include "widgets/plot/PlotGraph.h"
#include "widgets/plot/SyncSplitter.h"

using namespace pubtest;
using platform::TComponent;

namespace {

using Make = std::function<TComponent*(platform::TForm*)>;
using Change = std::function<void(platform::TForm*, TComponent*)>;

// One row of the table. FormWith runs make, names the result, and runs change only on request, so
// a single row yields both the plain and the changed form. change gets the form as well as the
// component, so a row can add a second component or resize the form. The name in what is used for
// failure messages alone. A row returned by Cases must name a setting that Snapshot or LinkName
// can find; the two-string cases built by hand further down leave it empty because they never look
// it up.
struct Case {
    const char* what;  // the class and the setting
    Make make;
    const char* setting;  // the published name to compare ("" for every setting only)
    Change change;
};

// Builds a maker that can be stored in a Case and run later, once for each form wanted. The new
// component is handed to the form as its constructor argument and is not deleted here; the tests
// find it again through the form's FindComponent.
template <class T>
Make Placed()
{
    return [](platform::TForm* f) -> TComponent* {
        auto* c = new T(f);
        // The question is put at run time, so one template serves controls and other components
        // alike: a T that is no TControl gives null here and is left without parent and bounds.
        if (auto* ctl = dynamic_cast<platform::TControl*>(static_cast<TComponent*>(c))) {
            ctl->SetParent(f);
            // The same box in the plain and the changed form, so the starting bounds never account
            // for a difference between their bytes.
            ctl->SetBounds(8, 8, 150, 120);
        }
        return c;
    };
}

// Adapts a function on T to the common Change signature and ignores the form. The cast gives null
// when the component is of another class and f gets it unchecked, so a row must use the same T
// here as in Placed.
template <class T>
Change On(std::function<void(T*)> f)
{
    // f is captured by value because the returned function outlives this call: it is stored in the
    // Case and run later by FormWith.
    return [f](platform::TForm*, TComponent* c) { f(dynamic_cast<T*>(c)); };
}

// Another component of the form, named Other, that the one tested links to.
template <class T, class O>
Change LinkTo(std::function<void(T*, O*)> f)
{
    // Runs from FormWith after C1 is made and named, so the link goes from C1 to a component
    // created later. T is the class tested and O the class linked to; they may be the same, as in
    // the splitter's Partner row.
    return [f](platform::TForm* form, TComponent* c) {
        TComponent* o = Placed<O>()(form);
        // The name must be this exact word, since the test compares the link with "Other" both
        // before writing and after reading.
        o->SetName("Other");
        f(dynamic_cast<T*>(c), dynamic_cast<O*>(o));
    };
}

// Makes a fresh form on each call, so calling it with false and then true gives two forms that
// differ by the row's change and nothing else. The caller owns the result.
std::unique_ptr<platform::TForm> FormWith(const Case& k, bool changed)
{
    auto form = std::make_unique<platform::TForm>(nullptr);
    form->SetName("Form1");
    form->SetBounds(0, 0, 400, 300);
    TComponent* c = k.make(form.get());
    // After a form is read back the pointer from make is of no use, so the tests look the
    // component up by this name. It is set before change runs.
    c->SetName("C1");
    if (changed) k.change(form.get(), c);
    return form;
}

// The name of the component a link setting refers to ("nil" for none); "" for no such link.
std::string LinkName(TComponent& c, const std::string& name)
{
    // The list is kept in a local so that it outlives the loop over Items(); a temporary could be
    // gone before the first item is read.
    const platform::TPropertyList list = platform::PublishedOf(c);
    for (const platform::TPropInfo& p : list.Items())
        if (p.Name == name && p.GetComponent) {
            // Reached for a property with the right name that also has a GetComponent. A plain
            // value such as ReadOnly has none, so it falls through to the empty result and the
            // caller compares it through Snapshot instead.
            TComponent* to = p.GetComponent();
            // An unset link gives a word of its own, not the empty string, so that it still counts
            // as a link and fails the comparison with "Other".
            return to ? to->Name() : "nil";
        }
    return "";
}

// Each row must move something away from its starting value, because the test fails when the
// changed form's bytes equal the plain form's. To cover a new setting, add a row that names it and
// changes it.
std::vector<Case> Cases()
{
    using namespace memo;
    using namespace flat;
    using namespace plot;
    // The rows keep bare pointers to their texts, which is fine for string literals; a text built
    // at run time would not outlive the return.
    return {
        // The editor's document, find and replace dialogs.
        {"TExMemoSource Lines", Placed<TExMemoSource>(), "Lines",
         On<TExMemoSource>([](TExMemoSource* s) {
             // Two lines, so that their order and separation are compared as well as their
             // content.
             s->Lines()->Add("first");
             s->Lines()->Add("second");
         })},
        {"TExMemoSource ReadOnly", Placed<TExMemoSource>(), "ReadOnly",
         On<TExMemoSource>([](TExMemoSource* s) { s->SetReadOnly(true); })},
        {"TExMemoSource SyntaxStyler", Placed<TExMemoSource>(), "SyntaxStyler",
         LinkTo<TExMemoSource, TExJSMemoStyler>([](TExMemoSource* s, TExJSMemoStyler* o) { s->SetSyntaxStyler(o); })},
        {"TExMemoFindDialog NotFoundMessage", Placed<TExMemoFindDialog>(), "NotFoundMessage",
         On<TExMemoFindDialog>([](TExMemoFindDialog* d) { d->NotFoundMessage = "No %s here"; })},
        {"TExMemoFindDialog NotFoundMessage empty", Placed<TExMemoFindDialog>(), "NotFoundMessage",
         On<TExMemoFindDialog>([](TExMemoFindDialog* d) { d->NotFoundMessage.clear(); })},
        {"TExMemoFindDialog DisplayMessage", Placed<TExMemoFindDialog>(), "DisplayMessage",
         On<TExMemoFindDialog>([](TExMemoFindDialog* d) { d->DisplayMessage = false; })},
        {"TExMemoFindDialog FindText", Placed<TExMemoFindDialog>(), "FindText",
         On<TExMemoFindDialog>([](TExMemoFindDialog* d) { d->Dialog()->SetFindText("needle"); })},
        {"TExMemoFindDialog ExMemo", Placed<TExMemoFindDialog>(), "ExMemo",
         LinkTo<TExMemoFindDialog, TExMemo>([](TExMemoFindDialog* d, TExMemo* m) { d->SetExMemo(m); })},
        {"TExMemoFindReplaceDialog NotFoundMessage", Placed<TExMemoFindReplaceDialog>(), "NotFoundMessage",
         On<TExMemoFindReplaceDialog>([](TExMemoFindReplaceDialog* d) {
             d->NotFoundMessage = "Finished searching the document. The search item was not found.";
         })},
        {"TExMemoFindReplaceDialog ReplaceText", Placed<TExMemoFindReplaceDialog>(), "ReplaceText",
         On<TExMemoFindReplaceDialog>([](TExMemoFindReplaceDialog* d) {
             // The cast is unchecked and relies on this class's Dialog() being a replace dialog;
             // FindText in the next row needs no cast.
             static_cast<platform::TReplaceDialog*>(d->Dialog())->SetReplaceText("with");
         })},
        {"TExMemoFindReplaceDialog FindText", Placed<TExMemoFindReplaceDialog>(), "FindText",
         On<TExMemoFindReplaceDialog>([](TExMemoFindReplaceDialog* d) { d->Dialog()->SetFindText("what"); })},
        // The flat check box and panel.
        {"TFlatCheckBox Checked", Placed<TFlatCheckBox>(), "Checked",
         On<TFlatCheckBox>([](TFlatCheckBox* b) { b->SetChecked(true); })},
        {"TFlatCheckBox Caption", Placed<TFlatCheckBox>(), "Caption",
         On<TFlatCheckBox>([](TFlatCheckBox* b) { b->SetText("&Show"); })},
        {"TFlatCheckBox Layout", Placed<TFlatCheckBox>(), "Layout",
         On<TFlatCheckBox>([](TFlatCheckBox* b) { b->SetLayout(checkboxRight); })},
        {"TFlatCheckBox Color", Placed<TFlatCheckBox>(), "Color",
         On<TFlatCheckBox>([](TFlatCheckBox* b) { b->SetColor(0x123456); })},
        {"TFlatCheckBox ColorFocused", Placed<TFlatCheckBox>(), "ColorFocused",
         On<TFlatCheckBox>([](TFlatCheckBox* b) { b->SetColors(0, 0x010203); })},
        {"TFlatCheckBox ColorDown", Placed<TFlatCheckBox>(), "ColorDown",
         On<TFlatCheckBox>([](TFlatCheckBox* b) { b->SetColors(1, 0x010203); })},
        {"TFlatCheckBox ColorCheck", Placed<TFlatCheckBox>(), "ColorCheck",
         On<TFlatCheckBox>([](TFlatCheckBox* b) { b->SetColors(2, 0x0000FF); })},
        {"TFlatCheckBox ColorBorder", Placed<TFlatCheckBox>(), "ColorBorder",
         On<TFlatCheckBox>([](TFlatCheckBox* b) { b->SetColors(3, 0x00FF00); })},
        {"TFlatCheckBox UseExColors", Placed<TFlatCheckBox>(), "UseExColors",
         On<TFlatCheckBox>([](TFlatCheckBox* b) { b->SetUseExColors(true); })},
        {"TFlatCheckBox UseExColors own Color", Placed<TFlatCheckBox>(), "ColorFocused",
         On<TFlatCheckBox>([](TFlatCheckBox* b) {
             // This row sets a percentage but compares ColorFocused, the colour derived from it,
             // so it covers the derived result and not just the number.
             b->SetUseExColors(true);
             // The own colour comes after the switch, which turns ParentColor on; in this order
             // the box ends with a colour of its own.
             b->SetColor(0x336699);
             b->SetExColors(0, 70);
         })},
        {"TFlatCheckBox ExColorFocused", Placed<TFlatCheckBox>(), "ExColorFocused",
         On<TFlatCheckBox>([](TFlatCheckBox* b) { b->SetExColors(0, 33); })},
        {"TFlatCheckBox ExColorDown", Placed<TFlatCheckBox>(), "ExColorDown",
         On<TFlatCheckBox>([](TFlatCheckBox* b) { b->SetExColors(1, 0); })},
        {"TFlatCheckBox ExColorBorder", Placed<TFlatCheckBox>(), "ExColorBorder",
         On<TFlatCheckBox>([](TFlatCheckBox* b) { b->SetExColors(2, 100); })},
        {"TFlatCheckBox Transparent", Placed<TFlatCheckBox>(), "Transparent",
         On<TFlatCheckBox>([](TFlatCheckBox* b) { b->SetTransparent(true); })},
        {"TFlatCheckBox TabStop", Placed<TFlatCheckBox>(), "TabStop",
         On<TFlatCheckBox>([](TFlatCheckBox* b) { b->SetTabStop(false); })},
        {"TFlatPanel Transparent", Placed<TFlatPanel>(), "Transparent",
         On<TFlatPanel>([](TFlatPanel* p) { p->SetTransparent(true); })},
        {"TFlatPanel ColorHighLight", Placed<TFlatPanel>(), "ColorHighLight",
         On<TFlatPanel>([](TFlatPanel* p) { p->SetColors(0, 0xFFFFFF); })},
        {"TFlatPanel ColorShadow", Placed<TFlatPanel>(), "ColorShadow",
         On<TFlatPanel>([](TFlatPanel* p) { p->SetColors(1, 0x000080); })},
        {"TFlatPanel Color", Placed<TFlatPanel>(), "Color", On<TFlatPanel>([](TFlatPanel* p) { p->SetColor(0x00FFFF); })},
        {"TFlatPanel Alignment", Placed<TFlatPanel>(), "Alignment",
         On<TFlatPanel>([](TFlatPanel* p) { p->SetAlignment(platform::taLeftJustify); })},
        {"TFlatPanel Caption", Placed<TFlatPanel>(), "Caption",
         On<TFlatPanel>([](TFlatPanel* p) { p->SetText("Frame"); })},
        // The flat lists and the colour box.
        {"TFlatListBox Items", Placed<TFlatListBox>(), "Items",
         On<TFlatListBox>([](TFlatListBox* l) {
             // Added out of alphabetical order, so a list that sorted them on the way would be
             // noticed: this row leaves Sorted alone.
             l->Items().Add("b");
             l->Items().Add("a");
         })},
        {"TFlatListBox ItemHeight", Placed<TFlatListBox>(), "ItemHeight",
         On<TFlatListBox>([](TFlatListBox* l) { l->SetItemHeight(25); })},
        {"TFlatListBox MultiSelect", Placed<TFlatListBox>(), "MultiSelect",
         On<TFlatListBox>([](TFlatListBox* l) { l->SetMultiSelect(true); })},
        {"TFlatListBox ScrollBars", Placed<TFlatListBox>(), "ScrollBars",
         On<TFlatListBox>([](TFlatListBox* l) { l->SetScrollBars(true); })},
        {"TFlatListBox Sorted", Placed<TFlatListBox>(), "Sorted",
         On<TFlatListBox>([](TFlatListBox* l) {
             l->Items().Add("b");
             l->Items().Add("a");
             // Turned on with "b" and "a" already in the list, so the setting meets items that are
             // out of order.
             l->SetSorted(true);
         })},
        {"TFlatListBox TransparentMode", Placed<TFlatListBox>(), "TransparentMode",
         On<TFlatListBox>([](TFlatListBox* l) { l->SetTransparent(tmAlways); })},
        {"TFlatListBox ColorItemsSelect", Placed<TFlatListBox>(), "ColorItemsSelect",
         On<TFlatListBox>([](TFlatListBox* l) { l->SetColors(3, 0x00FF00); })},
        {"TFlatListBox ExColorBorder", Placed<TFlatListBox>(), "ExColorBorder",
         On<TFlatListBox>([](TFlatListBox* l) { l->SetExColors(0, 90); })},
        {"TFlatListBox UseExColors", Placed<TFlatListBox>(), "UseExColors",
         On<TFlatListBox>([](TFlatListBox* l) { l->SetUseExColors(true); })},
        {"TFlatListBox BiDiMode", Placed<TFlatListBox>(), "BiDiMode",
         On<TFlatListBox>([](TFlatListBox* l) { l->SetBiDiMode(bdRightToLeft); })},
        {"TFlatCheckListBox Items", Placed<TFlatCheckListBox>(), "Items",
         On<TFlatCheckListBox>([](TFlatCheckListBox* l) { l->Items().Add("frame 1"); })},
        {"TFlatCheckListBox ColorCheck", Placed<TFlatCheckListBox>(), "ColorCheck",
         On<TFlatCheckListBox>([](TFlatCheckListBox* l) { l->SetColors(4, 0x0000FF); })},
        {"TFlatCheckListBox ScrollBars and ItemHeight", Placed<TFlatCheckListBox>(), "ItemHeight",
         On<TFlatCheckListBox>([](TFlatCheckListBox* l) {
             // Two settings change but the row names just ItemHeight; this one is left to the
             // comparison of the whole Snapshot and of the bytes.
             l->SetScrollBars(true);
             l->SetItemHeight(9);
         })},
        {"TFlatCheckListBox ColorArrow", Placed<TFlatCheckListBox>(), "ColorArrow",
         On<TFlatCheckListBox>([](TFlatCheckListBox* l) { l->SetColors(0, 0x808080); })},
        {"TFlatColorComboBox ColorArrow", Placed<TFlatColorComboBox>(), "ColorArrow",
         On<TFlatColorComboBox>([](TFlatColorComboBox* b) { b->SetColors(0, 0x0000FF); })},
        {"TFlatColorComboBox ColorHighlight", Placed<TFlatColorComboBox>(), "ColorHighlight",
         On<TFlatColorComboBox>([](TFlatColorComboBox* b) { b->SetColors(3, 0x00FF00); })},
        {"TFlatColorComboBox ExColorArrowBackground", Placed<TFlatColorComboBox>(), "ExColorArrowBackground",
         On<TFlatColorComboBox>([](TFlatColorComboBox* b) { b->SetExColors(1, 60); })},
        {"TFlatColorComboBox UseExColors", Placed<TFlatColorComboBox>(), "UseExColors",
         On<TFlatColorComboBox>([](TFlatColorComboBox* b) { b->SetUseExColors(true); })},
        {"TFlatColorComboBox BoxWidth", Placed<TFlatColorComboBox>(), "BoxWidth",
         On<TFlatColorComboBox>([](TFlatColorComboBox* b) { b->SetBoxWidth(20); })},
        {"TFlatColorComboBox ShowNames", Placed<TFlatColorComboBox>(), "ShowNames",
         On<TFlatColorComboBox>([](TFlatColorComboBox* b) { b->SetShowNames(false); })},
        {"TFlatColorComboBox Value", Placed<TFlatColorComboBox>(), "Value",
         On<TFlatColorComboBox>([](TFlatColorComboBox* b) {
             // The handle comes first so that the list is filled before ItemColor(3) reads from
             // it.
             b->HandleNeeded();
             // Taking the colour from the list ensures that it is one of the box's own entries,
             // without writing a palette value here.
             b->SetValue(b->ItemColor(3));
         })},
        {"TExGradientDirectionSelector StartColor", Placed<TExGradientDirectionSelector>(), "StartColor",
         On<TExGradientDirectionSelector>([](TExGradientDirectionSelector* s) { s->StartColor = 0x0000FF; })},
        {"TExGradientDirectionSelector EndColor", Placed<TExGradientDirectionSelector>(), "EndColor",
         On<TExGradientDirectionSelector>([](TExGradientDirectionSelector* s) { s->EndColor = 0; })},
        // The plot control, its legend and the splitter.
        {"TPlotGraph AspectRatio", Placed<TPlotGraph>(), "AspectRatio",
         On<TPlotGraph>([](TPlotGraph* g) { g->SetAspectRatio(2.5); })},
        {"TPlotGraph AxisXLabel", Placed<TPlotGraph>(), "AxisXLabel",
         On<TPlotGraph>([](TPlotGraph* g) { g->SetAxisXLabel("Z"); })},
        {"TPlotGraph ColorGrid", Placed<TPlotGraph>(), "ColorGrid",
         On<TPlotGraph>([](TPlotGraph* g) { g->SetColorGrid(platform::clSilver); })},
        {"TPlotGraph MaintainRatio", Placed<TPlotGraph>(), "MaintainRatio",
         On<TPlotGraph>([](TPlotGraph* g) { g->SetMaintainRatio(true); })},
        {"TPlotGraph MousePan", Placed<TPlotGraph>(), "MousePan",
         On<TPlotGraph>([](TPlotGraph* g) { g->SetMousePan(maCtrl); })},
        {"TPlotGraph Quadrant", Placed<TPlotGraph>(), "Quadrant",
         On<TPlotGraph>([](TPlotGraph* g) { g->SetQuadrant(egqFirst); })},
        {"TPlotGraph GridStyle", Placed<TPlotGraph>(), "GridStyle",
         On<TPlotGraph>([](TPlotGraph* g) { g->SetGridStyle(gsNone); })},
        {"TPlotGraph ZoomTime", Placed<TPlotGraph>(), "ZoomTime",
         On<TPlotGraph>([](TPlotGraph* g) { g->SetZoomTime(0); })},
        {"TEGLegendList CheckBoxes", Placed<TEGLegendList>(), "CheckBoxes",
         On<TEGLegendList>([](TEGLegendList* l) { l->SetCheckBoxes(false); })},
        {"TEGLegendList PlotGraph", Placed<TEGLegendList>(), "PlotGraph",
         LinkTo<TEGLegendList, TPlotGraph>([](TEGLegendList* l, TPlotGraph* g) { l->SetPlotGraph(g); })},
        {"TSyncSplitter Partner", Placed<TSyncSplitter>(), "Partner",
         LinkTo<TSyncSplitter, TSyncSplitter>([](TSyncSplitter* s, TSyncSplitter* o) { s->SetPartner(o); })},
        // A new one stands aligned left: its side and a hidden one's bounds travel as set (a
        // hidden splitter in a panel that collapsed keeps the height it had).
        {"TSyncSplitter Align", Placed<TSyncSplitter>(), "Align",
         On<TSyncSplitter>([](TSyncSplitter* s) { s->SetAlign(platform::alTop); })},
        {"TSyncSplitter Visible, hidden in a parent that shrinks", Placed<TSyncSplitter>(), "Visible",
         [](platform::TForm* f, TComponent* c) {
             // Written out instead of using On, because this row needs the form too.
             auto* s = dynamic_cast<TSyncSplitter*>(c);
             // Hidden while the form is still 300 high. The form then shrinks to 60, so the
             // splitter's kept height no longer follows from its parent and has to come from the
             // stream.
             s->SetVisible(false);
             f->SetHeight(60);
         }},
    };
}

}  // namespace

// Two forms are made for each row. The plain one gives the bytes to differ from; the changed one
// is written, read into a new form and written again. A failed ASSERT leaves the whole test, so
// the rows after it do not run, while a failed EXPECT lets the loop go on.
TEST(MemoFlatPublished, EachSettingTravelsThroughAFormAndWritesAgainTheSame)
{
    // Comes before the first form is made.
    platform::EnsurePlatform();
    for (const Case& k : Cases()) {
        // All rows share these checks, so the row's name has to be added to a failure to tell
        // which one it was.
        SCOPED_TRACE(k.what);
        // The plain form is a temporary that goes away after this statement; its bytes are all
        // that is kept.
        const std::string unchanged = Write(*FormWith(k, false));
        auto form = FormWith(k, true);
        TComponent& c = *form->FindComponent("C1");
        // Taken before the first write, so that the check after writing can tell whether writing
        // altered the component.
        const auto before = Snapshot(c);
        // Decides which comparison applies below. The SyntaxStyler row gives "Other" here and is
        // compared by name; the ReadOnly row gives an empty string and is compared by value.
        const std::string link = LinkName(c, k.setting);
        const std::string first = Write(*form);
        // Asking changes nothing written.
        EXPECT_EQ(Snapshot(c), before);
        // A second write of the same form: state left behind by the first one would show up as
        // different bytes.
        EXPECT_EQ(Write(*form), first);
        // Without this a change that had no effect would pass, since an unchanged form also
        // survives the round trip.
        EXPECT_NE(first, unchanged) << "the setting is not written";

        platform::TMemoryStream m(first);
        // No existing component is passed in, so the reader creates the form and back takes
        // ownership of it.
        std::unique_ptr<TComponent> back(m.ReadComponent(nullptr));
        ASSERT_TRUE(back);
        TComponent* c2 = back->FindComponent("C1");
        ASSERT_NE(c2, nullptr);
        if (link.empty()) {
            // Checked first because at() throws on a missing name. A setting misspelt in its row
            // stops here with that name in the message.
            ASSERT_TRUE(before.count(k.setting)) << k.setting;
            EXPECT_EQ(Snapshot(*c2).at(k.setting), before.at(k.setting));
        } else {
            // Also checks the form before writing: a link that was never set would read "nil"
            // here.
            EXPECT_EQ(link, "Other");
            // Links are compared by name because the read form has its own Other, at a different
            // address.
            EXPECT_EQ(LinkName(*c2, k.setting), "Other");
        }
        // The whole set of settings, so one that was disturbed by reading another is caught
        // although the row does not name it.
        EXPECT_EQ(Snapshot(*c2), before);
        // The bytes can also show differences outside C1's Snapshot, such as those in the form or
        // in Other.
        EXPECT_EQ(Write(*back), first);
    }
}

// A read find dialog's text is what the dialog shows until Execute puts the stored text in.
TEST(MemoFlatPublished, AReadFindTextIsTheDialogsText)
{
    platform::EnsurePlatform();
    // The texts are empty because just FormWith uses this case, and it reads neither of them.
    Case k{"", Placed<memo::TExMemoFindReplaceDialog>(), "",
           On<memo::TExMemoFindReplaceDialog>([](memo::TExMemoFindReplaceDialog* d) {
               // Both texts are set on the dialog, not on the component, and they differ, so
               // mixing them up in writing or reading would show.
               d->Dialog()->SetFindText("old");
               static_cast<platform::TReplaceDialog*>(d->Dialog())->SetReplaceText("new");
           })};
    // The form written from is gone after this statement, so what is checked below can come from
    // the stream alone.
    platform::TMemoryStream m(Write(*FormWith(k, true)));
    std::unique_ptr<TComponent> back(m.ReadComponent(nullptr));
    auto* d = dynamic_cast<memo::TExMemoFindReplaceDialog*>(back->FindComponent("C1"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->FindText(), "old");
    EXPECT_EQ(d->ReplaceText(), "new");
    // Execute has not been called, so this text got to the dialog through reading.
    EXPECT_EQ(d->Dialog()->FindText(), "old");
}

// A check box deriving its colours keeps the ones it was written with, though its own Color
// is read before its switch turns ParentColor on.
TEST(MemoFlatPublished, ACheckBoxDerivingItsColoursKeepsThemAndItsColor)
{
    platform::EnsurePlatform();
    Case k{"", Placed<flat::TFlatCheckBox>(), "", On<flat::TFlatCheckBox>([](flat::TFlatCheckBox* b) {
               // The switch comes first and the colour last, since the switch turns ParentColor on
               // and would otherwise undo the own colour.
               b->SetUseExColors(true);
               // The two setters count differently: the border is index 2 here, read below as
               // ExColorBorder, but index 3 in SetColors.
               b->SetExColors(2, 80);
               b->SetColor(0x204060);
           })};
    auto form = FormWith(k, true);
    auto* b = dynamic_cast<flat::TFlatCheckBox*>(form->FindComponent("C1"));
    // Makes sure the starting state is the one meant. If ParentColor were still on here, the
    // colour checks after reading would test another case.
    ASSERT_FALSE(b->ParentColor());
    platform::TMemoryStream m(Write(*form));
    std::unique_ptr<TComponent> back(m.ReadComponent(nullptr));
    auto* b2 = dynamic_cast<flat::TFlatCheckBox*>(back->FindComponent("C1"));
    ASSERT_NE(b2, nullptr);
    EXPECT_EQ(b2->Color(), 0x204060);
    EXPECT_FALSE(b2->ParentColor());
    EXPECT_TRUE(b2->UseExColors());
    EXPECT_EQ(b2->ExColorBorder(), 80);
    // Compared with the original box and not with constants, so the test holds whatever formula
    // turns the percentage into a colour. The original form must therefore stay alive until here.
    EXPECT_EQ(b2->ColorBorder(), b->ColorBorder());
    EXPECT_EQ(b2->ColorFocused(), b->ColorFocused());
}

// A colour box read before its list is filled shows the read colour once it is filled.
TEST(MemoFlatPublished, AReadColourBoxShowsItsValueOnceFilled)
{
    platform::EnsurePlatform();
    Case k{"", Placed<flat::TFlatColorComboBox>(), "", On<flat::TFlatColorComboBox>([](flat::TFlatColorComboBox* b) {
               b->HandleNeeded();
               // The entry's position, 5, is what the last check expects to find selected again.
               b->SetValue(b->ItemColor(5));
           })};
    auto form = FormWith(k, true);
    auto* b = dynamic_cast<flat::TFlatColorComboBox*>(form->FindComponent("C1"));
    platform::TMemoryStream m(Write(*form));
    std::unique_ptr<TComponent> back(m.ReadComponent(nullptr));
    auto* b2 = dynamic_cast<flat::TFlatColorComboBox*>(back->FindComponent("C1"));
    ASSERT_NE(b2, nullptr);
    // Checked before a handle is asked for: the value must already be right while the list is
    // still unfilled.
    EXPECT_EQ(b2->Value(), b->Value());
    // Fills the list. The value is then checked again, because filling could have replaced it with
    // a default.
    b2->HandleNeeded();
    EXPECT_EQ(b2->Value(), b->Value());
    // The colour was taken from entry 5, so this shows that the filled list selects the read
    // colour and not merely that Value remembers it.
    EXPECT_EQ(b2->ItemIndex(), 5);
}
