// The focus when what holds it goes away or refuses to go, through real clicks and keys on
// the X server, with and without a window manager: a page change refused by the page's
// focused control keeps the tabs with the page, and a focused control that is hidden or
// disabled, in any of the ways a program does it, gives the focus to the next control with
// the notices of a focus move.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/Exception.h"
#include "platform/controls/Edit.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/PageControl.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/TestRig.h"
#include "support/XCases.h"
#include "support/XInput.h"
#include "widgets/edit/ExEdit.h"
#include "widgets/edit/ExMaskEdit.h"
#include "widgets/frame/ExPageControl.h"
#include "widgets/frame/ExPanel.h"

using namespace platform;
using namespace xinput;

namespace {

class HiddenFocus : public FormCase {
protected:
    HiddenFocus() : FormCase("hiding", Rect(100, 100, 620, 480)) {}
    void SetUp() override
    {
        FormCase::SetUp();
        if (HasFatalFailure()) return;
        boxes = 0;
        SetMessageBoxHook([this](const TMessageBoxRequest&) {
            ++boxes;
            return int(mrOk);
        });
    }
    void TearDown() override
    {
        SetMessageBoxHook({});
        FormCase::TearDown();
    }
    template <class T> T* Add(TWinControl* parent, int l, int t, int w, int h)
    {
        auto* c = new T(form);
        c->SetParent(parent);
        c->SetBounds(l, t, w, h);
        return c;
    }
    TPoint TabPoint(TCustomTabControl* tabs, int i)
    {
        const TRect r = tabs->TabRect(i);
        return tabs->ClientToScreen(Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    }

    int boxes = 0;
};

}  // namespace

// A mask edit with an incomplete text on the first page refuses every way of turning the
// page (Ctrl+Tab, Ctrl+Shift+Tab, a click on the next tab): its message shows once, and the
// tab row, the page shown and the focus all stay on the first page. Completed, a click on
// the second tab turns the page at once.
TEST_P(HiddenFocus, ARefusedPageChangeKeepsTheTabsWithThePage)
{
    struct Kind {
        const char* name;
        std::function<TCustomTabControl*()> make;
        std::function<TWinControl*(int)> page;
        std::function<int()> active;
    };
    frame::TExPageControl* ex = nullptr;
    TPageControl* plain = nullptr;
    const std::vector<Kind> kinds = {
        {"typed page control",
         [&] {
             ex = Add<frame::TExPageControl>(form, 10, 10, 380, 240);
             for (const char* c : {"One", "Two", "Three"}) {
                 auto* sheet = new frame::TExTabSheet(form);
                 sheet->SetExPageControl(ex);
                 sheet->SetCaption(c);
             }
             ex->SetActivePageIndex(0);
             return ex;
         },
         [&](int i) -> TWinControl* { return ex->GetPage(i); }, [&] { return ex->GetActivePageIndex(); }},
        {"platform page control",
         [&] {
             plain = Add<TPageControl>(form, 10, 10, 380, 240);
             for (const char* c : {"One", "Two", "Three"}) {
                 auto* sheet = new TTabSheet(form);
                 sheet->SetPageControl(plain);
                 sheet->SetText(c);
             }
             plain->SetActivePageIndex(0);
             return plain;
         },
         [&](int i) -> TWinControl* { return plain->Pages(i); }, [&] { return plain->ActivePageIndex(); }},
    };
    ShowForm();
    for (const Kind& kind : kinds)
    for (const bool byHandler : {false, true}) {
        SCOPED_TRACE(std::string(kind.name) + (byHandler ? ", an exit handler refusing \"bad\"" : ", an incomplete mask"));
        TCustomTabControl* tabs = kind.make();
        // The refusing control: a mask edit with an incomplete text, or an edit whose exit
        // handler refuses "bad" (it counts as an exit notice each time).
        TCustomEdit* mask = nullptr;
        std::function<std::string()> text;
        int exits = 0;
        if (byHandler) {
            auto* e = Add<TEdit>(kind.page(0), 20, 20, 120, 24);
            e->OnExit = [&, e](TObject*) {
                ++exits;
                if (e->Text() == "bad") throw base::Exception("Not a good value");
            };
            mask = e;
            text = [e] { return e->Text(); };
        } else {
            auto* m = Add<edit::TExMaskEdit>(kind.page(0), 20, 20, 120, 24);
            m->AutoTab = false;
            m->SetEditMask("00-00;1;_");
            m->OnExit = [&](TObject*) { ++exits; };
            mask = m;
            text = [m] { return m->EditText(); };
        }
        const std::string typed = byHandler ? "bad" : "12-__";
        Add<TEdit>(kind.page(1), 20, 20, 120, 24);
        Application->ProcessMessages();
        ASSERT_TRUE(Click(mask->ClientToScreen(Point(byHandler ? 40 : 30, 12))));
        ASSERT_TRUE(Until([&] { return mask->Focused(); }));
        ASSERT_TRUE(Keys({"Home"}));
        ASSERT_TRUE(Type(byHandler ? "bad" : "12"));
        ASSERT_TRUE(Until([&] { return text() == typed; })) << text();
        for (const char* way : {"Ctrl+Tab", "Ctrl+Shift+Tab", "a click on the second tab"}) {
            SCOPED_TRACE(way);
            boxes = 0;
            if (std::string(way) == "Ctrl+Tab") {
                ASSERT_TRUE(Keys({"ctrl+Tab"}));
            } else if (std::string(way) == "Ctrl+Shift+Tab") {
                ASSERT_TRUE(Keys({"ctrl+shift+Tab"}));
            } else {
                ASSERT_TRUE(Click(TabPoint(tabs, 1)));
            }
            EXPECT_TRUE(Until([&] { return boxes == 1; })) << "no message";
            ASSERT_TRUE(SyncWithServer());
            Application->ProcessMessages();
            EXPECT_EQ(tabs->TabIndex(), 0);
            EXPECT_EQ(kind.active(), 0);
            EXPECT_TRUE(kind.page(0)->Visible());
            EXPECT_FALSE(kind.page(1)->Visible());
            EXPECT_FALSE(kind.page(2)->Visible());
            EXPECT_TRUE(Until([&] { return mask->Focused(); }));
            EXPECT_EQ(exits, byHandler ? 1 : 0);
            EXPECT_EQ(text(), typed);
            exits = 0;
        }
        if (byHandler) {
            ASSERT_TRUE(Keys({"ctrl+a"}));
            ASSERT_TRUE(Type("good"));
            ASSERT_TRUE(Until([&] { return text() == "good"; })) << text();
        } else {
            ASSERT_TRUE(Type("34"));
            ASSERT_TRUE(Until([&] { return text() == "12-34"; })) << text();
        }
        boxes = 0;
        ASSERT_TRUE(Click(TabPoint(tabs, 1)));
        EXPECT_TRUE(Until([&] { return kind.active() == 1; }));
        EXPECT_EQ(tabs->TabIndex(), 1);
        EXPECT_TRUE(kind.page(1)->Visible());
        EXPECT_FALSE(kind.page(0)->Visible());
        EXPECT_EQ(exits, 1);
        EXPECT_EQ(boxes, 0);
        mask->OnExit = nullptr;
        // With nothing refusing, Ctrl+Tab and Ctrl+Shift+Tab turn the pages, wrapping.
        EXPECT_TRUE(Until([&] { return FindFocusedControl() && tabs->ContainsControl(FindFocusedControl()); }));
        for (const auto& step : std::vector<std::pair<std::string, int>>{
                 {"ctrl+Tab", 2}, {"ctrl+Tab", 0}, {"ctrl+shift+Tab", 2}, {"ctrl+shift+Tab", 1}}) {
            const std::string& keys = step.first;
            const int want = step.second;
            SCOPED_TRACE(keys + " to " + std::to_string(want));
            ASSERT_TRUE(Keys({keys}));
            EXPECT_TRUE(Until([&] { return kind.active() == want && tabs->TabIndex() == want; }))
                << kind.active() << " " << tabs->TabIndex();
        }
        tabs->Free();
        Application->ProcessMessages();
    }
}

// An edit holding the focus is hidden or disabled by each way a program does it: it has its
// exit notice once, the next control takes the focus with its enter notice and the keys
// typed next, and the edit keeps what it had.
TEST_P(HiddenFocus, AFocusedControlThatHidesGivesUpTheFocus)
{
    struct Way {
        const char* name;
        // Builds the place of the edit (a parent inside the form) and returns it.
        std::function<TWinControl*()> place;
        std::function<void()> hide;
    };
    frame::TExPanel* panel = nullptr;
    frame::TExPageControl* pages = nullptr;
    TPanel* plainPanel = nullptr;
    edit::TExEdit* e = nullptr;
    auto expanel = [&](bool close) {
        panel = Add<frame::TExPanel>(form, 10, 10, 300, 120);
        panel->Caption().SetVisible(true);
        panel->Caption().SetHeight(20);
        if (close) panel->Caption().SetCloseButton(true);
        else panel->Caption().SetMinMaxButton(true);
        panel->AutoHideChildren = true;
        panel->CollapsSteps = 0;
        return panel;
    };
    const std::vector<Way> ways = {
        {"the panel's minimize button", [&] { return expanel(false); },
         [&] { ASSERT_TRUE(Click(panel->ClientToScreen(Point(panel->ClientWidth() - 8, 8)))); }},
        {"the panel's close button", [&] { return expanel(true); },
         [&] { ASSERT_TRUE(Click(panel->ClientToScreen(Point(panel->ClientWidth() - 8, 8)))); }},
        {"a page change by the program",
         [&] {
             pages = Add<frame::TExPageControl>(form, 10, 10, 300, 160);
             for (const char* c : {"One", "Two"}) {
                 auto* sheet = new frame::TExTabSheet(form);
                 sheet->SetExPageControl(pages);
                 sheet->SetCaption(c);
             }
             pages->SetActivePageIndex(0);
             return pages->GetPage(0);
         },
         [&] { pages->SetActivePageIndex(1); }},
        {"the parent hidden",
         [&] {
             plainPanel = Add<TPanel>(form, 10, 10, 300, 120);
             return plainPanel;
         },
         [&] { plainPanel->SetVisible(false); }},
        {"the parent disabled",
         [&] {
             plainPanel = Add<TPanel>(form, 10, 10, 300, 120);
             return plainPanel;
         },
         [&] { plainPanel->SetEnabled(false); }},
        {"Visible := false", [&]() -> TWinControl* { return form; }, [&] { e->SetVisible(false); }},
        {"Enabled := false", [&]() -> TWinControl* { return form; }, [&] { e->SetEnabled(false); }},
    };
    ShowForm();
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        TWinControl* place = way.place();
        e = Add<edit::TExEdit>(place, 20, 40, 120, 24);
        auto* next = Add<TEdit>(form, 20, 300, 120, 24);
        int exits = 0, enters = 0, nextEnters = 0;
        e->OnExit = [&](TObject*) { ++exits; };
        e->OnEnter = [&](TObject*) { ++enters; };
        next->OnEnter = [&](TObject*) { ++nextEnters; };
        Application->ProcessMessages();
        // Away from the previous case's click, which a click on the same place would make a
        // double click.
        const int x = 20 + 30 * int(&way - ways.data()) % 90;
        ASSERT_TRUE(Click(e->ClientToScreen(Point(x, 12))));
        ASSERT_TRUE(Until([&] { return e->Focused(); }));
        ASSERT_TRUE(Type("q"));
        ASSERT_TRUE(Until([&] { return e->Text() == "q"; })) << e->Text();
        way.hide();
        EXPECT_TRUE(Until([&] { return next->Focused(); })) << "the focus stayed";
        EXPECT_TRUE(Until([&] { return OtherProgram::FocusWindow() == WindowIdOf("hiding"); }));
        ASSERT_TRUE(Type("zz"));
        EXPECT_TRUE(Until([&] { return next->Text() == "zz"; })) << next->Text();
        EXPECT_EQ(e->Text(), "q");
        EXPECT_EQ(exits, 1);
        EXPECT_EQ(enters, 1);
        EXPECT_EQ(nextEnters, 1);
        EXPECT_EQ(form->ActiveControl(), next);
        e->OnExit = nullptr;
        e->OnEnter = nullptr;
        next->OnEnter = nullptr;
        (void)place;
        while (form->ControlCount() > 0) form->Controls(form->ControlCount() - 1)->Free();
        Application->ProcessMessages();
    }
}

// An edit holding the focus is taken out of its window, or freed, itself or with the panel
// that holds it, as a program does it: the next control takes the focus with its enter notice
// and the keys typed next; an edit taken out has its exit notice once, a freed one none.
TEST_P(HiddenFocus, AFocusedControlTakenOutOfItsWindowHandsTheFocusOn)
{
    TForm* elsewhere = Construct<TForm>(Application);
    elsewhere->SetBounds(760, 100, 200, 120);
    enum Deed { NoParent, AnotherForm, FreeIt };
    struct Way {
        const char* name;
        bool panel;  // done to the panel that holds the edit
        Deed deed;
    };
    const Way ways[] = {
        {"Parent := nil", false, NoParent},         {"put on another form", false, AnotherForm},
        {"freed", false, FreeIt},                   {"its panel's Parent := nil", true, NoParent},
        {"its panel put on another form", true, AnotherForm}, {"its panel freed", true, FreeIt},
    };
    ShowForm();
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        auto* panel = Add<TPanel>(form, 10, 10, 300, 120);
        auto* e = way.panel ? Add<edit::TExEdit>(panel, 20, 40, 120, 24) : Add<edit::TExEdit>(form, 20, 150, 120, 24);
        auto* next = Add<TEdit>(form, 20, 300, 120, 24);
        int exits = 0, nextEnters = 0;
        e->OnExit = [&](TObject*) { ++exits; };
        next->OnEnter = [&](TObject*) { ++nextEnters; };
        Application->ProcessMessages();
        ASSERT_TRUE(Click(e->ClientToScreen(Point(30, 12))));
        ASSERT_TRUE(Until([&] { return e->Focused(); }));
        ASSERT_TRUE(Type("q"));
        ASSERT_TRUE(Until([&] { return e->Text() == "q"; })) << e->Text();
        TWinControl* moved = way.panel ? static_cast<TWinControl*>(panel) : e;
        switch (way.deed) {
        case NoParent: moved->SetParent(nullptr); break;
        case AnotherForm: moved->SetParent(elsewhere); break;
        case FreeIt: moved->Free(); break;
        }
        EXPECT_TRUE(Until([&] { return next->Focused(); })) << "the focus stayed";
        EXPECT_TRUE(Until([&] { return OtherProgram::FocusWindow() == WindowIdOf("hiding"); }));
        ASSERT_TRUE(Type("zz"));
        EXPECT_TRUE(Until([&] { return next->Text() == "zz"; })) << next->Text();
        EXPECT_EQ(exits, way.deed == FreeIt ? 0 : 1);
        EXPECT_EQ(nextEnters, 1);
        EXPECT_EQ(form->ActiveControl(), next);
        next->OnEnter = nullptr;
        if (way.deed != FreeIt) {
            e->OnExit = nullptr;
            EXPECT_EQ(e->Text(), "q");
            delete moved;
        }
        while (form->ControlCount() > 0) form->Controls(form->ControlCount() - 1)->Free();
        Application->ProcessMessages();
    }
    elsewhere->Free();
}

// A quick second press on the place of an edit that the first press hid, where another edit
// now shows: the host takes the two presses for a double click, but they pressed two
// controls: the new edit takes the focus and the keys typed next.
TEST_P(HiddenFocus, AQuickPressOnAControlShownInThePlaceOfThePressedOneFocusesIt)
{
    auto* first = Add<TEdit>(form, 20, 20, 160, 24);
    auto* second = Add<TEdit>(form, 20, 20, 160, 24);
    second->SetVisible(false);
    auto* start = Add<TEdit>(form, 20, 200, 160, 24);
    first->SetName("first");
    second->SetName("second");
    start->SetName("start");
    int secondEnters = 0;
    second->OnEnter = [&](TObject*) { ++secondEnters; };
    // The first press shows the other edit in the place of the one pressed.
    first->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
        first->SetVisible(false);
        second->SetVisible(true);
    };
    ShowForm();
    start->SetFocus();
    ASSERT_TRUE(Until([&] { return start->Focused(); }));
    const TPoint at = first->ClientToScreen(Point(40, 12));
    WaitForTheWindowAt(at);
    ASSERT_TRUE(XdoSynced({"mousemove", std::to_string(at.X), std::to_string(at.Y), "click", "--repeat", "2",
                           "--delay", "150", "1"}));
    EXPECT_TRUE(Until([&] { return second->Focused(); })) << "the second press was lost";
    EXPECT_EQ(secondEnters, 1);
    ASSERT_TRUE(Type("ab"));
    EXPECT_TRUE(Until([&] { return second->Text() == "ab"; })) << second->Text();
    second->OnEnter = nullptr;
    first->OnMouseDown = nullptr;
}

// A second window hidden by the program while its edit has the focus: the edit has its exit
// notice once, and the window that owns it takes the keyboard back for its active control.
TEST_P(HiddenFocus, AWindowHiddenWithAFocusedEditLeavesItOnce)
{
    auto* mine = Add<TEdit>(form, 20, 20, 120, 24);
    TForm* second = Construct<TForm>(form);
    second->SetBounds(660, 100, 220, 120);
    second->SetCaption("second");
    auto* e = new TEdit(second);
    e->SetParent(second);
    e->SetBounds(10, 10, 150, 24);
    int exits = 0;
    e->OnExit = [&](TObject*) { ++exits; };
    ShowForm();
    ASSERT_TRUE(Click(mine->ClientToScreen(Point(30, 12))));
    ASSERT_TRUE(Until([&] { return mine->Focused(); }));
    second->Show();
    ASSERT_TRUE(Until([&] { return second->Active(); }));
    ASSERT_TRUE(Click(e->ClientToScreen(Point(30, 12))));
    ASSERT_TRUE(Until([&] { return e->Focused(); }));
    ASSERT_TRUE(Type("q"));
    ASSERT_TRUE(Until([&] { return e->Text() == "q"; }));
    second->Hide();
    EXPECT_TRUE(Until([&] { return form->Active() && mine->Focused(); }));
    EXPECT_TRUE(Until([&] { return OtherProgram::FocusWindow() == WindowIdOf("hiding"); }));
    ASSERT_TRUE(Type("zz"));
    EXPECT_TRUE(Until([&] { return mine->Text() == "zz"; })) << mine->Text();
    EXPECT_EQ(e->Text(), "q");
    EXPECT_EQ(exits, 1);
    e->OnExit = nullptr;
}

// The only control of its form hidden while it has the focus: the form itself takes it, with
// the control's exit notice, and the keys typed next reach no hidden control.
TEST_P(HiddenFocus, TheOnlyControlHiddenLeavesTheFocusToItsForm)
{
    auto* e = Add<TEdit>(form, 20, 20, 120, 24);
    int exits = 0;
    e->OnExit = [&](TObject*) { ++exits; };
    ShowForm();
    ASSERT_TRUE(Click(e->ClientToScreen(Point(30, 12))));
    ASSERT_TRUE(Until([&] { return e->Focused(); }));
    ASSERT_TRUE(Type("q"));
    ASSERT_TRUE(Until([&] { return e->Text() == "q"; }));
    e->SetVisible(false);
    EXPECT_TRUE(Until([&] { return FindFocusedControl() == form; }));
    EXPECT_EQ(exits, 1);
    ASSERT_TRUE(Type("zz"));
    ASSERT_TRUE(SyncWithServer());
    Application->ProcessMessages();
    EXPECT_EQ(e->Text(), "q");
    EXPECT_TRUE(form->Active());
    e->OnExit = nullptr;
}

INSTANTIATE_TEST_SUITE_P(X, HiddenFocus, ::testing::Bool(), WithOrWithout);
