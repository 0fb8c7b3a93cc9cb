// Pop-ups that take a pick (a typed edit's lookup list, the selectors' drop-downs) through
// real clicks and keys on the X server, with and without a window manager: after a pick by
// the mouse the keyboard is where a pick by the keys leaves it, and opening, using or closing
// a pop-up is no leaving of the field that had the focus (no exit or enter notice).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/ScopeGuard.h"
#include "base/StrUtils.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Edit.h"
#include "platform/controls/ListBox.h"
#include "platform/controls/Menus.h"
#include "platform/system/Thread.h"
#include "platform/forms/Forms.h"
#include "platform/TestRig.h"
#include "support/XCases.h"
#include "support/XInput.h"
#include "widgets/edit/ExCombo.h"
#include "widgets/edit/ExEdit.h"
#include "widgets/flat/ColorSelectors.h"
#include "widgets/flat/SelectorPanel.h"
#include "widgets/flat/StyleSelectors.h"
#include "widgets/flat/TableSelector.h"
#include "CompletionMemo.h"
#include "widgets/memo/AutoCompletion.h"
#include "widgets/memo/ExMemo.h"
#include "widgets/memo/MemoStrings.h"
#include "widgets/plot/PlotGraph.h"
#include "widgets/plot/PlotHint.h"

using namespace platform;
using namespace xinput;

namespace {

enum Way { ByMouse, ByKeys, ByEscape, ByAnotherProgram, BySecondPress };
const char* const kWayNames[] = {"pick by the mouse", "pick by the keys", "Esc", "another program",
                                 "a second press on the control"};

class PopupPicks : public FormCase {
protected:
    PopupPicks() : FormCase("picks", Rect(100, 100, 560, 440)) {}
    void SetUp() override
    {
        FormCase::SetUp();
        if (HasFatalFailure()) return;
        field = new edit::TExEdit(form);
        field->SetParent(form);
        field->SetBounds(20, 20, 160, 24);
        field->OnEnter = [this](TObject*) { ++enters; };
        field->OnExit = [this](TObject*) { ++exits; };
        next = new TEdit(form);
        next->SetParent(form);
        next->SetBounds(20, 280, 160, 24);
    }
    void TearDown() override
    {
        if (field) {
            field->OnEnter = nullptr;
            field->OnExit = nullptr;
        }
        FormCase::TearDown();
    }
    // The field has the focus, its window the server's keyboard, and nothing was left.
    void ExpectFieldTakesKeys()
    {
        EXPECT_TRUE(Until([&] { return form->Active() && field->Focused(); }))
            << "active " << form->Active() << ", focused " << (FindFocusedControl() ? FindFocusedControl()->Name() : "none");
        EXPECT_TRUE(Until([&] { return OtherProgram::FocusWindow() == WindowIdOf("picks"); }))
            << OtherProgram::FocusWindow() << " has the keyboard";
        EXPECT_EQ(form->ActiveControl(), field);
    }
    // The user comes back, as how says.
    void Back(Comeback how)
    {
        ASSERT_TRUE(ComeBack(how, GetParam(), program, WindowIdOf("picks"), [&] {
            return Click(form->ClientToScreen(Point(form->ClientWidth() - 20, form->ClientHeight() - 20)));
        }));
        ASSERT_TRUE(Until([&] { return form->Active(); }));
    }

    OtherProgram program;
    edit::TExEdit* field = nullptr;
    TEdit* next = nullptr;
    int enters = 0, exits = 0;
};

}  // namespace

// The lookup list of a typed edit, picked again and again: the edit keeps the keyboard and
// the keys typed next, with no exit or enter notice, whatever ended the list.
TEST_P(PopupPicks, TheLookupListLeavesTheKeysInItsEdit)
{
    field->Lookup.Enabled = true;
    for (const char* e : {"alpha", "albert", "alpine", "beta"}) field->Lookup.DisplayList->Add(e);
    ShowForm();
    ASSERT_TRUE(Click(field->ClientToScreen(Point(30, 12))));
    ASSERT_TRUE(Until([&] { return field->Focused(); }));
    ASSERT_EQ(enters, 1);
    struct Case {
        Way way;
        int row;  // the row picked (sorted: albert, alpha, alpine)
        std::string want;
        Comeback how = ByClick;
    };
    std::vector<Case> cases;
    for (int i = 0; i < 6; ++i) cases.push_back({ByMouse, i % 3, i % 3 == 0 ? "albert" : i % 3 == 1 ? "alpha" : "alpine"});
    cases.push_back({ByKeys, 1, "alpha"});
    for (Comeback how : Comebacks(GetParam())) cases.push_back({ByAnotherProgram, 0, "al", how});
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(kWayNames[c.way]) + " #" + std::to_string(round++) +
                     (c.way == ByAnotherProgram ? std::string(", back by ") + kComebackNames[c.how] : ""));
        ASSERT_TRUE(Keys({"ctrl+a", "BackSpace"}));
        ASSERT_TRUE(Type("al"));
        ASSERT_TRUE(Until([&] { return field->LookupShown() && field->LookupList()->Items().Count() == 3; }));
        TCustomListBox* list = field->LookupList();
        ASSERT_TRUE(SyncWithServer());
        switch (c.way) {
        case ByMouse: {
            const TPoint p = list->ClientToScreen(Point(20, c.row * list->ItemHeight() + list->ItemHeight() / 2));
            ASSERT_TRUE(Click(p));
            break;
        }
        case ByKeys: ASSERT_TRUE(Keys({"Down", "Return"})); break;
        case ByEscape: break;
        case ByAnotherProgram:
            ASSERT_TRUE(program.TakeKeyboard(GetParam()));
            ASSERT_TRUE(Until([&] { return !form->Active(); }));
            EXPECT_EQ(exits, 0) << "leaving the program left the field";
            Back(c.how);
            if (field->LookupShown()) {
                ASSERT_TRUE(Keys({"Escape"}));
            }
            break;
        case BySecondPress: break;
        }
        EXPECT_TRUE(Until([&] { return !field->LookupShown(); })) << "the list stayed open";
        EXPECT_TRUE(Until([&] { return field->Text() == c.want; })) << field->Text();
        ExpectFieldTakesKeys();
        ASSERT_TRUE(Keys({"End"}));
        ASSERT_TRUE(Type("X"));
        EXPECT_TRUE(Until([&] { return field->Text() == c.want + "X"; })) << field->Text();
        EXPECT_EQ(enters, 1);
        EXPECT_EQ(exits, 0);
    }
    // The value the select event gives is the edit's, selected: typing replaces it.
    field->OnLookupSelect = [](TObject*, std::string& v) { v = base::UpperCase(v); };
    ASSERT_TRUE(Keys({"ctrl+a", "BackSpace"}));
    ASSERT_TRUE(Type("al"));
    ASSERT_TRUE(Until([&] { return field->LookupShown() && field->LookupList()->Items().Count() == 3; }));
    TCustomListBox* list = field->LookupList();
    ASSERT_TRUE(Click(list->ClientToScreen(Point(24, 2 * list->ItemHeight() + list->ItemHeight() / 2))));
    EXPECT_TRUE(Until([&] { return field->Text() == "ALPINE" && field->SelLength() == 6; }))
        << field->Text() << " " << field->SelLength();
    ASSERT_TRUE(Type("Z"));
    EXPECT_TRUE(Until([&] { return field->Text() == "Z"; })) << field->Text();
    field->OnLookupSelect = nullptr;
    // Leaving for the next control is one exit.
    ASSERT_TRUE(Keys({"Tab"}));
    EXPECT_TRUE(Until([&] { return next->Focused(); }));
    EXPECT_EQ(exits, 1);
}

// The button held on a row of a drop-down while a key closes it, then let go: the release,
// through the server, chooses nothing more than the key did, no control keeps the mouse, and
// the keys stay in the control. The lookup list closed by Return (its pick, once), the combo
// box's list closed by Esc (no pick).
TEST_P(PopupPicks, AKeyThatClosesADropDownUnderAHeldButtonLeavesTheReleaseNothing)
{
    field->Lookup.Enabled = true;
    for (const char* e : {"alpha", "albert", "alpine", "beta"}) field->Lookup.DisplayList->Add(e);
    int picks = 0, selects = 0;
    field->OnLookupSelect = [&](TObject*, std::string&) { ++picks; };
    auto* combo = new TComboBox(form);
    combo->SetParent(form);
    combo->SetBounds(220, 20, 160, 24);
    combo->SetStyle(csDropDownList);
    for (const char* i : {"apple", "banana", "cherry", "damson"}) combo->Items().Add(i);
    combo->SetItemIndex(0);
    combo->OnSelect = [&](TObject*) { ++selects; };
    ShowForm();
    const auto holdOn = [](TPoint p) {
        WaitForTheWindowAt(p);
        return XdoSynced({"mousemove", std::to_string(p.X), std::to_string(p.Y), "mousedown", "1"});
    };
    // The lookup list: the press on alpine (sorted: albert, alpha, alpine), Return, the release.
    ASSERT_TRUE(Click(field->ClientToScreen(Point(30, 12))));
    ASSERT_TRUE(Until([&] { return field->Focused(); }));
    ASSERT_TRUE(Type("al"));
    ASSERT_TRUE(Until([&] { return field->LookupShown() && field->LookupList()->Items().Count() == 3; }));
    TCustomListBox* list = field->LookupList();
    ASSERT_TRUE(SyncWithServer());
    ASSERT_TRUE(holdOn(list->ClientToScreen(Point(20, 2 * list->ItemHeight() + list->ItemHeight() / 2))));
    ASSERT_TRUE(Keys({"Return"}));
    EXPECT_TRUE(Until([&] { return !field->LookupShown(); })) << "the list stayed open";
    ASSERT_TRUE(XdoSynced({"mouseup", "1"}));
    EXPECT_TRUE(Until([&] { return field->Text() == "alpine"; })) << field->Text();
    EXPECT_EQ(picks, 1) << "the release picked again";
    EXPECT_EQ(GetCaptureControl(), nullptr);
    ExpectFieldTakesKeys();
    ASSERT_TRUE(Keys({"End"}));
    ASSERT_TRUE(Type("X"));
    EXPECT_TRUE(Until([&] { return field->Text() == "alpineX"; })) << field->Text();
    // The combo box's list: the press on cherry, Esc, the release.
    ASSERT_TRUE(Click(combo->ClientToScreen(Point(combo->ClientWidth() - 6, 10))));
    ASSERT_TRUE(Until([&] { return combo->DroppedDown(); }));
    TCustomListBox* rows = combo->ListControl();
    ASSERT_TRUE(SyncWithServer());
    const TRect cherry = rows->ItemRect(2);
    ASSERT_TRUE(holdOn(rows->ClientToScreen(Point(20, (cherry.Top + cherry.Bottom) / 2))));
    ASSERT_TRUE(Keys({"Escape"}));
    EXPECT_TRUE(Until([&] { return !combo->DroppedDown(); })) << "the list stayed open";
    ASSERT_TRUE(XdoSynced({"mouseup", "1"}));
    EXPECT_EQ(combo->ItemIndex(), 0);
    EXPECT_EQ(selects, 0) << "the release chose";
    EXPECT_EQ(GetCaptureControl(), nullptr);
    EXPECT_TRUE(Until([&] { return combo->ComboFocused(); }));
    ASSERT_TRUE(Keys({"Down"}));
    EXPECT_TRUE(Until([&] { return combo->ItemIndex() == 1; })) << combo->ItemIndex();
}

// The plot's value hint, a window of its own shown while Shift and the left button are held
// on the plot: it takes neither the keyboard nor the focus, so the edit that had them has them
// throughout and after, with no exit or enter notice, and the keys typed next reach it.
TEST_P(PopupPicks, ThePlotsHintLeavesTheKeysInTheField)
{
    auto* graph = new plot::TPlotGraph(form);
    graph->SetParent(form);
    graph->SetBounds(220, 20, 300, 200);
    graph->SetZoomTime(0);
    graph->SetVisRect(plot::Rect2D(0, 0, 299, 199));
    graph->Series().Add();
    graph->Series().GetSeries(0).SetCaption("Hull");
    graph->Series().GetSeries(0).Add(0, 100);
    graph->Series().GetSeries(0).Add(299, 100);
    ShowForm();
    ASSERT_TRUE(Click(field->ClientToScreen(Point(30, 12))));
    ASSERT_TRUE(Until([&] { return field->Focused(); }));
    ASSERT_TRUE(Type("a"));
    ASSERT_TRUE(Until([&] { return field->Text() == "a"; })) << field->Text();
    const std::string formWindow = WindowIdOf("picks");
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const TPoint on = graph->ClientToScreen(Point(100 + 30 * round, 90));
        WaitForTheWindowAt(on);
        ASSERT_TRUE(
            XdoSynced({"mousemove", std::to_string(on.X), std::to_string(on.Y), "keydown", "shift", "mousedown", "1"}));
        EXPECT_TRUE(Until([&] { return graph->HintForm()->Visible(); })) << "no hint";
        ASSERT_TRUE(SyncWithServer());
        EXPECT_EQ(OtherProgram::FocusWindow(), formWindow) << "the hint took the keyboard";
        EXPECT_TRUE(field->Focused());
        ASSERT_TRUE(XdoSynced({"mouseup", "1", "keyup", "shift"}));
        EXPECT_TRUE(Until([&] { return !graph->HintForm()->Visible(); })) << "the hint stayed";
        ExpectFieldTakesKeys();
        ASSERT_TRUE(Type("b"));
        EXPECT_TRUE(Until([&] { return field->Text() == "a" + std::string(round + 1, 'b'); })) << field->Text();
        EXPECT_EQ(enters, 1);
        EXPECT_EQ(exits, 0);
    }
}

// A selector's drop-down (pen styles, colours, table sizes) opened while an edit has the
// focus: the drop-down has the keys while it shows; an item picked by the mouse, Esc, or
// another program taking the keyboard closes it, and then the edit has the keyboard again,
// with no exit or enter notice on the way. The form keeps its active caption meanwhile.
TEST_P(PopupPicks, ASelectorsDropDownGivesTheKeysBackToTheField)
{
    auto* pen = new flat::TExPenStyleSelector(form);
    pen->SetParent(form);
    pen->SetBounds(220, 20, 110, 22);
    auto* colour = new flat::TExColorSelector(form);
    colour->SetParent(form);
    colour->SetBounds(220, 60, 40, 23);
    auto* table = new flat::TExTableSelector(form);
    table->SetParent(form);
    table->SetBounds(220, 100, 40, 23);
    auto* brush = new flat::TExBrushStyleSelector(form);
    brush->SetParent(form);
    brush->SetBounds(220, 140, 110, 22);
    int picks = 0;
    pen->OnSelect = [&](TObject*, int, flat::TExSelectorItem*) { ++picks; };
    brush->OnSelect = [&](TObject*, int, flat::TExSelectorItem*) { ++picks; };
    colour->OnSelect = [&](TObject*, int, flat::TExSelectorItem*) { ++picks; };
    table->OnSelect = [&](TObject*) { ++picks; };
    // The form's caption is told to show active (a non-client activation) while a drop-down
    // has the keyboard.
    int captionsActive = 0;
    const TWinControl::TWndMethod formProc = form->WindowProc;
    form->WindowProc = [&](TMessage& m) {
        if (m.Msg == WM_NCACTIVATE && m.WParam) ++captionsActive;
        formProc(m);
    };
    const base::ScopeExit unhook([&] { form->WindowProc = formProc; });
    ShowForm();
    ASSERT_TRUE(Click(field->ClientToScreen(Point(30, 12))));
    ASSERT_TRUE(Until([&] { return field->Focused(); }));
    ASSERT_EQ(enters, 1);
    // The middle of a rectangle of an open drop-down's panel, on the screen.
    auto onScreen = [](TControl* panel, const TRect& r) {
        return panel->ClientToScreen(Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    };
    // A point on item i of a selector's item panel.
    auto item = [&](flat::TExCustomSelector* s, int i) {
        return [=] {
            auto* p = dynamic_cast<flat::TExSelectorPanel*>(s->Panel());
            return onScreen(p, p->Items().Items(i)->ItemRect);
        };
    };
    struct Selector {
        const char* name;
        flat::TExCustomSelector* s;
        std::function<TPoint()> item;  // a point on an item of the open drop-down
    };
    const std::vector<Selector> selectors = {
        {"pen style", pen, item(pen, 2)},
        {"colour", colour, item(colour, 5)},
        {"brush style", brush, item(brush, 1)},
        {"table", table, [&] { return onScreen(table->TablePanel(), table->TablePanel()->CellRect(1, 1)); }},
    };
    std::string typed;
    for (const Selector& sel : selectors) {
        std::vector<std::pair<Way, Comeback>> ways = {{ByMouse, ByClick}, {ByEscape, ByClick}, {BySecondPress, ByClick}};
        for (Comeback how : Comebacks(GetParam())) ways.emplace_back(ByAnotherProgram, how);
        for (const auto& wayAndHow : ways) {
            const Way way = wayAndHow.first;
            const Comeback how = wayAndHow.second;
            SCOPED_TRACE(std::string(sel.name) + ", " + kWayNames[way] +
                         (way == ByAnotherProgram ? std::string(", back by ") + kComebackNames[how] : ""));
            typed += "a";
            ASSERT_TRUE(Type("a"));
            ASSERT_TRUE(Until([&] { return field->Text() == typed; })) << field->Text();
            const TPoint on = sel.s->ClientToScreen(Point(sel.s->Width() / 2 - 4, sel.s->Height() / 2));
            const int activeBefore = captionsActive;
            ASSERT_TRUE(Click(on));
            ASSERT_TRUE(Until([&] { return sel.s->DropDownWindow()->Visible() && sel.s->DropDownWindow()->Active(); }));
            EXPECT_GT(captionsActive, activeBefore) << "the form's caption was not kept active";
            EXPECT_EQ(exits, 0) << "opening the drop-down left the field";
            EXPECT_EQ(form->ActiveControl(), field);
            const int picksBefore = picks;
            switch (way) {
            case ByMouse:
                ASSERT_TRUE(Click(sel.item()));
                EXPECT_TRUE(Until([&] { return picks == picksBefore + 1; }));
                break;
            case ByEscape: ASSERT_TRUE(Keys({"Escape"})); break;
            case BySecondPress:
                // Away from the first press, which a press on the same place would make a double click.
                ASSERT_TRUE(Click(Point(on.X + 3, on.Y + 1)));
                break;
            case ByAnotherProgram:
                ASSERT_TRUE(program.TakeKeyboard(GetParam()));
                EXPECT_TRUE(Until([&] { return !sel.s->DropDownWindow()->Visible(); }));
                ASSERT_TRUE(Until([&] { return !form->Active(); }));
                Back(how);
                break;
            default: break;
            }
            EXPECT_TRUE(Until([&] { return !sel.s->DropDownWindow()->Visible(); })) << "the drop-down stayed open";
            ExpectFieldTakesKeys();
            typed += "b";
            ASSERT_TRUE(Type("b"));
            EXPECT_TRUE(Until([&] { return field->Text() == typed; })) << field->Text();
            EXPECT_EQ(enters, 1);
            EXPECT_EQ(exits, 0);
        }
    }
    ASSERT_TRUE(Keys({"Tab"}));
    EXPECT_TRUE(Until([&] { return next->Focused(); }));
    EXPECT_EQ(exits, 1);
}

// The drop-downs that open from their own control, a combo box's list and a text editor's
// completion list, each way it ends: the control keeps the focus and takes the keys typed
// next, with no exit or enter notice.
TEST_P(PopupPicks, TheOtherDropDownsLeaveTheKeysInTheirControl)
{
    auto* combo = new TComboBox(form);
    combo->SetParent(form);
    combo->SetBounds(220, 20, 160, 24);
    for (const char* i : {"apple", "banana", "cherry"}) combo->Items().Add(i);
    memo::TExMemo* m = AddCompletionMemo(form, 20, 120, 360, 120);
    ShowForm();
    // The completion list: the list in the visible window that holds one.
    auto completionList = []() -> TCustomListBox* {
        for (int i = 0; i < Screen->FormCount(); ++i) {
            TCustomForm* f = Screen->Forms(i);
            if (!f->Visible()) continue;
            for (int k = 0; k < f->ControlCount(); ++k)
                if (auto* l = dynamic_cast<memo::TAutoCompletionListBox*>(f->Controls(k))) return l;
        }
        return nullptr;
    };
    struct Popup {
        const char* name;
        TWinControl* control;
        std::function<bool()> focused;
        std::function<void()> open;
        std::function<bool()> shown;
        std::function<TCustomListBox*()> list;
        std::function<std::string()> text;
    };
    const std::vector<Popup> popups = {
        {"combo box", combo, [&] { return combo->ComboFocused(); },
         [&] {
             combo->SetText("");
             ASSERT_TRUE(Keys({"F4"}));
         },
         [&] { return combo->DroppedDown(); }, [&] { return combo->ListControl(); }, [&] { return combo->Text(); }},
        {"completion list", m, [&] { return m->Focused(); },
         [&] {
             ASSERT_TRUE(Keys({"ctrl+a", "BackSpace"}));
             ASSERT_TRUE(Keys({"ctrl+space"}));
         },
         [&] { return m->CompletionVisible(); }, completionList, [&] { return m->Lines()->Get(0); }},
    };
    for (const Popup& p : popups) {
        int in = 0, out = 0;
        p.control->OnEnter = [&](TObject*) { ++in; };
        p.control->OnExit = [&](TObject*) { ++out; };
        ASSERT_TRUE(Click(p.control->ClientToScreen(Point(40, 10))));
        ASSERT_TRUE(Until([&] { return p.focused(); }));
        std::vector<std::pair<Way, Comeback>> ways = {{ByMouse, ByClick}, {ByKeys, ByClick}, {ByEscape, ByClick}};
        for (Comeback how : Comebacks(GetParam())) ways.emplace_back(ByAnotherProgram, how);
        for (const auto& wayAndHow : ways) {
            const Way way = wayAndHow.first;
            const Comeback how = wayAndHow.second;
            SCOPED_TRACE(std::string(p.name) + ", " + kWayNames[way] +
                         (way == ByAnotherProgram ? std::string(", back by ") + kComebackNames[how] : ""));
            p.open();
            ASSERT_TRUE(Until([&] { return p.shown() && p.list() && p.list()->Showing(); }));
            std::string want;
            switch (way) {
            case ByMouse: {
                TCustomListBox* l = p.list();
                const TRect r = l->ItemRect(1);
                want = l->Items().Get(1);
                ASSERT_TRUE(Click(l->ClientToScreen(Point(r.Left + 10, (r.Top + r.Bottom) / 2))));
                break;
            }
            case ByKeys:
                want = p.list()->Items().Get(p.list()->ItemIndex() < 0 ? 0 : p.list()->ItemIndex() + 1);
                ASSERT_TRUE(Keys({p.list()->ItemIndex() < 0 ? "Down" : "Down", "Return"}));
                break;
            case ByEscape: ASSERT_TRUE(Keys({"Escape"})); break;
            case ByAnotherProgram:
                ASSERT_TRUE(program.TakeKeyboard(GetParam()));
                ASSERT_TRUE(Until([&] { return !form->Active(); }));
                EXPECT_TRUE(Until([&] { return !p.shown(); })) << "still open with another program";
                Back(how);
                break;
            case BySecondPress: break;
            }
            EXPECT_TRUE(Until([&] { return !p.shown(); })) << "still open";
            if (!want.empty()) {
                EXPECT_TRUE(Until([&] { return p.text() == want; })) << p.text() << " instead of " << want;
            }
            EXPECT_TRUE(Until([&] { return form->Active() && p.focused(); }));
            EXPECT_TRUE(Until([&] { return OtherProgram::FocusWindow() == WindowIdOf("picks"); }));
            const std::string before = p.text();
            ASSERT_TRUE(Keys({"End"}));
            ASSERT_TRUE(Type("X"));
            EXPECT_TRUE(Until([&] { return p.text() == before + "X"; })) << p.text();
            EXPECT_EQ(in, 1);
            EXPECT_EQ(out, 0);
        }
        p.control->OnEnter = nullptr;
        p.control->OnExit = nullptr;
    }
}

// The current item of a combo box picked again after typing over its text, by a click on its
// row and by Return, in the platform's and the labelled combo box: the pick puts the item's
// text back and leaves the index, the keys stay in the combo box and nothing was left.
TEST_P(PopupPicks, PickingTheCurrentItemAfterTypingOverItTakesItsText)
{
    auto* plain = new TComboBox(form);
    auto* labelled = new edit::TExComboBox(form);
    labelled->SetLabelCaption("Take Draughts From");
    labelled->SetLabelPosition(edit::lpTopLeft);
    int top = 60;
    for (TCustomComboBox* c : {static_cast<TCustomComboBox*>(plain), static_cast<TCustomComboBox*>(labelled)}) {
        c->SetParent(form);
        c->SetStyle(csDropDown);
        c->SetBounds(220, top, 180, 24);
        for (const char* i : {"apple", "banana", "cherry", "date"}) c->Items().Add(i);
        top += 80;
    }
    int dropUps = 0;
    labelled->OnDropUp = [&](TObject*) { ++dropUps; };
    ShowForm();
    for (TCustomComboBox* c : {static_cast<TCustomComboBox*>(plain), static_cast<TCustomComboBox*>(labelled)}) {
        int in = 0, out = 0;
        c->OnEnter = [&](TObject*) { ++in; };
        c->OnExit = [&](TObject*) { ++out; };
        for (Way way : {ByMouse, ByKeys}) {
            SCOPED_TRACE(std::string(c == plain ? "platform combo box, " : "labelled combo box, ") + kWayNames[way]);
            c->SetItemIndex(2);
            ASSERT_TRUE(Click(c->ClientToScreen(Point(30, 10))));
            ASSERT_TRUE(Until([&] { return c->ComboFocused(); }));
            ASSERT_TRUE(Keys({"ctrl+a"}));
            ASSERT_TRUE(Type("zzz"));
            ASSERT_TRUE(Until([&] { return c->Text() == "zzz"; })) << c->Text();
            EXPECT_EQ(c->ItemIndex(), 2) << "typing moved the index";
            ASSERT_TRUE(Keys({"F4"}));
            ASSERT_TRUE(Until([&] { return c->DroppedDown() && c->ListControl()->Showing(); }));
            EXPECT_EQ(c->ListControl()->ItemIndex(), 2);
            const int dropUpsBefore = dropUps;
            if (way == ByMouse) {
                TCustomListBox* l = c->ListControl();
                const TRect r = l->ItemRect(2);
                ASSERT_TRUE(Click(l->ClientToScreen(Point(r.Left + 10, (r.Top + r.Bottom) / 2))));
            } else {
                ASSERT_TRUE(Keys({"Return"}));
            }
            EXPECT_TRUE(Until([&] { return !c->DroppedDown(); })) << "still open";
            EXPECT_TRUE(Until([&] { return c->Text() == "cherry"; })) << c->Text();
            EXPECT_EQ(c->ItemIndex(), 2);
            // The labelled combo box tells of the list closing, once.
            EXPECT_EQ(dropUps - dropUpsBefore, c == labelled ? 1 : 0);
            EXPECT_TRUE(Until([&] { return form->Active() && c->ComboFocused(); }));
            ASSERT_TRUE(Keys({"End"}));
            ASSERT_TRUE(Type("X"));
            EXPECT_TRUE(Until([&] { return c->Text() == "cherryX"; })) << c->Text();
        }
        EXPECT_EQ(in, 1);
        EXPECT_EQ(out, 0);
        c->OnEnter = nullptr;
        c->OnExit = nullptr;
        ASSERT_TRUE(Click(next->ClientToScreen(Point(30, 10))));
    }
}

// The labelled combo box with AutoFocus takes the keys when a real pointer comes over it;
// without, it leaves them where they were.
TEST_P(PopupPicks, TheLabelledComboWithAutoFocusTakesTheKeysAsThePointerComesIn)
{
    auto* labelled = new edit::TExComboBox(form);
    labelled->SetParent(form);
    labelled->SetStyle(csDropDown);
    labelled->SetBounds(220, 60, 180, 24);
    labelled->SetText("draught");
    ShowForm();
    auto moveTo = [](TControl* c) {
        const TPoint p = c->ClientToScreen(Point(30, 10));
        return XdoSynced({"mousemove", std::to_string(p.X), std::to_string(p.Y)});
    };
    for (bool autoFocus : {false, true}) {
        SCOPED_TRACE(autoFocus ? "AutoFocus" : "no AutoFocus");
        labelled->AutoFocus = autoFocus;
        ASSERT_TRUE(Click(next->ClientToScreen(Point(30, 10))));
        ASSERT_TRUE(Until([&] { return form->Active() && next->Focused(); }));
        ASSERT_TRUE(moveTo(labelled));
        if (!autoFocus) {
            ASSERT_TRUE(Until([&] { return labelled->MouseInside(); }));
            EXPECT_TRUE(next->Focused());
            continue;
        }
        EXPECT_TRUE(Until([&] { return labelled->ComboFocused(); })) << "the pointer did not give it the keys";
        ASSERT_TRUE(Keys({"End"}));
        ASSERT_TRUE(Type("X"));
        EXPECT_TRUE(Until([&] { return labelled->Text() == "draughtX"; })) << labelled->Text();
        EXPECT_EQ(next->Text(), "");
    }
}

// The context menus of a modal window's controls (the text editor's own, a pop-up menu given
// to an edit) take the mouse: a click on an item runs it, a click elsewhere in the window
// closes the menu (and only that), and the keys then go to the control.
TEST_P(PopupPicks, TheContextMenusOfAModalWindowTakeTheMouse)
{
    ShowForm();
    TForm* dialog = Construct<TForm>(Application);
    dialog->SetBorderStyle(bsDialog);
    dialog->SetCaption("modal");
    dialog->SetBounds(150, 150, 360, 220);
    const base::ScopeExit freeDialog([&] { dialog->Free(); });
    auto* m = new memo::TExMemo(dialog);
    m->SetParent(dialog);
    m->SetBounds(10, 10, 330, 100);
    m->Lines()->Clear();
    m->Lines()->Add("alpha beta gamma");
    auto* e = new TEdit(dialog);
    e->SetParent(dialog);
    e->SetBounds(10, 130, 200, 24);
    auto* popup = new TPopupMenu(dialog);
    auto* mark = new TMenuItem(dialog);
    mark->SetCaption("&Mark");
    int marks = 0;
    mark->OnClick = [&](TObject*) { ++marks; };
    popup->Items()->Add(new TMenuItem(dialog));
    popup->Items()->Items(0)->SetCaption("&Other");
    popup->Items()->Add(mark);
    SetPopupMenu(e, popup);
    auto middle = [](const TRect& r) { return Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2); };
    auto rightClick = [](TPoint p) { return Click(p, {"3"}); };
    TTimer user(nullptr);
    user.SetInterval(50);
    user.SetOnTimer([&](TObject*) {
        user.SetEnabled(false);
        const base::ScopeExit close([&] { dialog->Close(); });
        ASSERT_TRUE(Until([&] { return TakesKeys(dialog); }));
        // The editor's menu: "Select All" by a click.
        ASSERT_TRUE(rightClick(m->ClientToScreen(Point(60, 8))));
        ASSERT_TRUE(Until([&] { return m->ContextMenu() && MenuWindowOf(m->ContextMenu()->Items()) != nullptr; }));
        TMenuItem* all = m->ContextMenu()->Items()->Items(m->ContextMenu()->Items()->Count() - 1);
        ASSERT_TRUE(Click(middle(GetMenuItemRect(all))));
        EXPECT_TRUE(Until([&] { return !MenuActive(); })) << "the menu stayed open";
        EXPECT_TRUE(Until([&] { return m->SelText().rfind("alpha beta gamma", 0) == 0; })) << m->SelText();
        // Open again and a click elsewhere in the text: the menu closes, the caret moves there.
        ASSERT_TRUE(rightClick(m->ClientToScreen(Point(60, 8))));
        ASSERT_TRUE(Until([&] { return MenuWindowOf(m->ContextMenu()->Items()) != nullptr; }));
        ASSERT_TRUE(Click(m->ClientToScreen(Point(200, 60))));
        EXPECT_TRUE(Until([&] { return !MenuActive(); })) << "the menu stayed open";
        ASSERT_TRUE(Click(m->ClientToScreen(Point(80, 8))));
        EXPECT_TRUE(Until([&] { return m->SelLength() == 0 && m->SelStart() > 0; }))
            << m->SelStart() << "+" << m->SelLength();
        EXPECT_TRUE(Until([&] { return TakesKeys(dialog) && m->Focused(); }));
        ASSERT_TRUE(Type("Z"));
        EXPECT_TRUE(Until([&] {
            const std::string line = m->Lines()->Get(0);
            return line.size() == 17 && line.find('Z') != std::string::npos && line.find('Z') > 0;
        })) << m->Lines()->Get(0);
        // Esc closes the menu and leaves the keys where they were.
        ASSERT_TRUE(rightClick(m->ClientToScreen(Point(60, 8))));
        ASSERT_TRUE(Until([&] { return MenuWindowOf(m->ContextMenu()->Items()) != nullptr; }));
        ASSERT_TRUE(Keys({"Escape"}));
        EXPECT_TRUE(Until([&] { return !MenuActive(); })) << "the menu stayed open";
        EXPECT_TRUE(Until([&] { return TakesKeys(dialog) && m->Focused(); }));
        // An edit's pop-up menu: an item by a click, then the keys go to the edit.
        ASSERT_TRUE(Click(e->ClientToScreen(Point(30, 12))));
        ASSERT_TRUE(Until([&] { return e->Focused(); }));
        ASSERT_TRUE(rightClick(e->ClientToScreen(Point(50, 12))));
        ASSERT_TRUE(Until([&] { return MenuWindowOf(popup->Items()) != nullptr; }));
        ASSERT_TRUE(Click(middle(GetMenuItemRect(mark))));
        EXPECT_TRUE(Until([&] { return marks == 1 && !MenuActive(); }));
        EXPECT_TRUE(Until([&] { return TakesKeys(dialog) && e->Focused(); }));
        ASSERT_TRUE(Type("q"));
        EXPECT_TRUE(Until([&] { return e->Text() == "q"; })) << e->Text();
    });
    user.SetEnabled(true);
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
}

INSTANTIATE_TEST_SUITE_P(X, PopupPicks, ::testing::Bool(), WithOrWithout);
