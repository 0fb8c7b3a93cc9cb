// The reference-image window (View > "Import Ref Image...", modal) driven through the X
// server, with and without a window manager: its corner fields' calculator and the fields'
// exit, which moves the picture under the body plan, around another program taking the
// keyboard.
#include <cstdio>
#include <functional>
#include <string>

#include "XAppFixture.h"
#include "app/RefImageForm.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "platform/system/Thread.h"
#include "support/XInput.h"
#include "widgets/edit/MoneyEdit.h"
#include "widgets/plot/PlotGraph.h"

using namespace platform;
using namespace xinput;

namespace {

const char* const kCaption = "Import Reference Graphic";

class RefImageFocus : public XAppTest {
protected:
    void SetUp() override
    {
        XAppTest::SetUp();
        if (HasFatalFailure()) return;
        AwaitMainActive();
    }
    static TPoint Middle(const TRect& r) { return Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2); }
    // The user opens the window from the View menu with two clicks; inside runs in the
    // window's own loop once the window has the keyboard (its X window given), then the
    // window is closed.
    void InTheImportWindow(const std::function<void(app::TImportRefForm*, const std::string&)>& inside)
    {
        ASSERT_TRUE(Click(Middle(GetMenuItemRect(main->View1))));
        ASSERT_TRUE(Until([&] { return MenuWindowOf(main->View1) != nullptr; }));
        bool driven = false;
        // The menu item runs the window's loop: it is driven from a timer firing in that loop.
        TTimer drive(nullptr);
        drive.SetInterval(50);
        drive.SetOnTimer([&](TObject*) {
            app::TImportRefForm* f = main->ImportRefForm;
            if (!f || !f->Visible() || !f->Modal()) return;  // not yet in its loop
            drive.SetEnabled(false);
            std::string id;
            const bool shown = Until([&] {
                id = WindowIdOf(kCaption);
                return f->Active() && !id.empty() && OtherProgram::FocusWindow() == id;
            });
            EXPECT_TRUE(shown) << "the window did not take the keyboard";
            if (shown) inside(f, id);
            driven = true;
            f->Close();
        });
        // A window never driven is closed after a while.
        TTimer stop(nullptr);
        stop.SetInterval(60000);
        stop.SetOnTimer([&](TObject*) {
            stop.SetEnabled(false);
            if (main->ImportRefForm) main->ImportRefForm->Close();
        });
        ASSERT_TRUE(Click(Middle(GetMenuItemRect(main->ImportRefImage1))));
        EXPECT_TRUE(Until([&] { return driven && main->ImportRefForm && !main->ImportRefForm->Visible(); }, 90));
    }
    // The server's keyboard is on the X window id and the focus on control c inside form f.
    static bool KeyboardOn(TCustomForm* f, const std::string& id, TWinControl* c)
    {
        return Until([&] { return f->Active() && c->Focused() && OtherProgram::FocusWindow() == id; });
    }
    // Another program takes the keyboard: the manager's user clicks its window; with no
    // manager the program sets the server's focus on itself.
    void AnotherProgramTakesTheKeyboard()
    {
        if (GetParam()) {
            // Out from under the program's windows, then a click on its text, away from its
            // button.
            ASSERT_TRUE(Xdo({"windowmove", "--sync", program.Id(), std::to_string(Screen->Width() - 200),
                             std::to_string(Screen->Height() - 120)}));
            ASSERT_TRUE(XdoSynced({"mousemove", "--window", program.Id(), "4", "4", "click", "1"}));
        } else {
            ASSERT_TRUE(program.TakeKeyboard(false));
        }
        ASSERT_TRUE(Until([&] { return program.HasKeyboard(); }))
            << "keyboard on " << OtherProgram::FocusWindow() << ", program " << program.Id();
    }
    // The user comes back to window f (X window id): a click on its title bar under the
    // manager, on its empty picture area with none.
    void ComeBack(app::TImportRefForm* f, const std::string& id)
    {
        if (GetParam()) {
            std::string extents;
            ASSERT_TRUE(Until([&] {
                extents = testsupport::RunCapture("xprop -id " + id + " _NET_FRAME_EXTENTS 2>&1");
                return extents.find(" = ") != std::string::npos;
            })) << extents;
            int left = 0, right = 0, top = 0, bottom = 0;
            ASSERT_EQ(std::sscanf(extents.substr(extents.find(" = ") + 3).c_str(), "%d, %d, %d, %d", &left, &right,
                                  &top, &bottom),
                      4)
                << extents;
            ASSERT_GT(top, 4) << extents;
            ASSERT_TRUE(Click(f->ClientToScreen(Point(f->ClientWidth() / 3, -top / 2))));
        } else {
            TPanel* area = f->ImagePanel;
            ASSERT_TRUE(Click(area->ClientToScreen(Point(area->ClientWidth() / 4, area->ClientHeight() / 4))));
        }
    }

    OtherProgram program;
};

}  // namespace

// F4 in a corner field opens its calculator over the modal window; Esc closes it and leaves
// the window open with the keyboard on the field, its value as it was.
TEST_P(RefImageFocus, EscapeFromTheCornerCalculatorLeavesTheFieldTheKeyboard)
{
    InTheImportWindow([&](app::TImportRefForm* f, const std::string& id) {
        edit::TExMoneyEdit* x1 = f->X1Edit;
        ASSERT_TRUE(Click(x1->ClientToScreen(Point(8, x1->Height() / 2))));
        ASSERT_TRUE(KeyboardOn(f, id, x1));
        const std::string before = x1->Text();
        EXPECT_EQ(before, "0.00 m");
        ASSERT_TRUE(Keys({"F4"}));
        edit::TCalculator& calc = x1->Calculator();
        ASSERT_TRUE(Until([&] { return calc.Showing() && calc.Form()->Active(); }))
            << "showing " << calc.Showing() << ", active " << (calc.Showing() && calc.Form()->Active())
            << ", keyboard on " << OtherProgram::FocusWindow() << ", window " << id;
        ASSERT_TRUE(Keys({"Escape"}));
        EXPECT_TRUE(Until([&] { return !calc.Showing(); })) << "the calculator stayed";
        EXPECT_TRUE(f->Visible() && f->Modal()) << "the window closed";
        EXPECT_EQ(f->ModalResult(), mrNone);
        EXPECT_TRUE(KeyboardOn(f, id, x1)) << "keyboard on " << OtherProgram::FocusWindow() << ", window " << id;
        EXPECT_EQ(f->ActiveControl(), x1);
        EXPECT_EQ(x1->Text(), before);
        // The keys go on reaching the field.
        ASSERT_TRUE(Keys({"ctrl+a"}));
        ASSERT_TRUE(Type("5"));
        EXPECT_TRUE(Until([&] { return x1->Text() == "5"; })) << x1->Text();
        // The calculator's buttons take clicks in the modal window.
        ASSERT_TRUE(Keys({"F4"}));
        ASSERT_TRUE(Until([&] { return calc.Showing() && calc.Form()->Active(); }));
        TControl* seven = calc.Button(7);
        ASSERT_NE(seven, nullptr);
        ASSERT_TRUE(Click(seven->ClientToScreen(Point(seven->Width() / 2, seven->Height() / 2))));
        EXPECT_TRUE(Until([&] { return x1->Text().rfind("57", 0) == 0; })) << x1->Text();  // 5, then 7
        ASSERT_TRUE(Keys({"Escape"}));
        EXPECT_TRUE(Until([&] { return !calc.Showing(); }));
        EXPECT_TRUE(KeyboardOn(f, id, x1));
        x1->SetText("0.00");
    });
}

// With "Dynamic Update" set, going to another program and back is not leaving the corner
// field: the picture's rectangle under the body plan moves once, on Tab.
TEST_P(RefImageFocus, ACornerFieldMovesThePictureOnlyWhenLeftInTheWindow)
{
    plot::TPlotGraph* view = main->SectionView;
    int exits = 0;  // the corner fields' exit handler (it outlives the window's loop)
    InTheImportWindow([&](app::TImportRefForm* f, const std::string& id) {
        ASSERT_TRUE(f->DynamicUpdateCheckBox->Checked());
        edit::TExMoneyEdit* x1 = f->X1Edit;
        // The other corners make a rectangle with room in both directions.
        f->X2Edit->SetFloat(10);
        f->Y1Edit->SetFloat(0);
        f->Y2Edit->SetFloat(20);
        for (edit::TExMoneyEdit* e : {f->X1Edit, f->X2Edit, f->Y1Edit, f->Y2Edit}) {
            const TNotifyEvent handler = e->OnExit;
            e->OnExit = [&exits, handler](TObject* s) {
                ++exits;
                handler(s);
            };
        }
        ASSERT_TRUE(Click(x1->ClientToScreen(Point(8, x1->Height() / 2))));
        ASSERT_TRUE(KeyboardOn(f, id, x1));
        view->SetBgStyle(plot::bgsSolid);
        const plot::TRect2D before = view->BgImageRect();
        exits = 0;
        ASSERT_TRUE(Keys({"ctrl+a"}));
        ASSERT_TRUE(Type("3"));
        ASSERT_TRUE(Until([&] { return x1->Text() == "3"; })) << x1->Text();

        AnotherProgramTakesTheKeyboard();
        if (HasFatalFailure()) return;
        EXPECT_TRUE(Until([&] { return !f->Active(); }));
        ComeBack(f, id);
        if (HasFatalFailure()) return;
        EXPECT_TRUE(KeyboardOn(f, id, x1)) << "keyboard on " << OtherProgram::FocusWindow() << ", window " << id;
        EXPECT_EQ(exits, 0);
        EXPECT_EQ(view->BgStyle(), plot::bgsSolid);
        EXPECT_EQ(double(view->BgImageRect().x1), double(before.x1));
        EXPECT_EQ(double(view->BgImageRect().x2), double(before.x2));

        ASSERT_TRUE(Keys({"Tab"}));
        EXPECT_TRUE(Until([&] { return !x1->Focused() && f->ActiveControl() != x1; }));
        EXPECT_EQ(exits, 1);
        EXPECT_EQ(x1->Text(), "3.00 m");
        EXPECT_EQ(view->BgStyle(), plot::bgsImageMap);
        EXPECT_NEAR(double(view->BgImageRect().x1), 3, 1e-6);
        EXPECT_NEAR(double(view->BgImageRect().x2), 10, 1e-6);
        EXPECT_NEAR(double(view->BgImageRect().y1), 0, 1e-6);
        EXPECT_NEAR(double(view->BgImageRect().y2), 20, 1e-6);
    });
}

INSTANTIATE_TEST_SUITE_P(X, RefImageFocus, ::testing::Bool(), WithOrWithout);
