// Windows opened after the main window reach the screen under a compositing window
// manager: what the root window shows (the compositor's picture) at a menu's and a dialog's
// place is what they painted.
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "Hulls.h"
#include "support/XCases.h"
#include "app/AboutForm.h"
#include "app/RunPages.h"
#include "platform/controls/Menus.h"
#include "platform/graphics/Graphics.h"
#include "support/XInput.h"
#include "widgets/edit/ExEdBtn.h"
#include "widgets/memo/AutoCompletion.h"
#include "widgets/memo/ExMemo.h"
#include "widgets/memo/MemoFind.h"
#include "widgets/memo/MemoStrings.h"
#include "widgets/memo/MemoStyler.h"

using namespace platform;

namespace {

// A user at the keyboard: once a window titled title has the X server's focus (the window
// manager is asked to activate it when it has not within ten seconds), the keys
// (xdotool's "type" and "key" commands) go to whatever is focused. A window still up
// long after gets Esc, so that a test that failed does not wait for ever.
std::vector<std::string> TypeInto(const std::string& title, const std::string& keys)
{
    const std::string script =
        // A manager may hold a map request it has read until its next event: a request to
        // stay on the current desktop, which changes nothing, wakes it while we wait.
        "w=; for i in $(seq 60); do w=$(xdotool search --onlyvisible --name '^" + title + "$' | head -n1); "
        "[ -n \"$w\" ] && break; xdotool set_desktop 0 2>/dev/null; sleep 0.5; done; "
        "[ -n \"$w\" ] || exit 1; "
        "for i in $(seq 200); do [ \"$(xdotool getwindowfocus)\" = \"$w\" ] && break; sleep 0.05; done; "
        "[ \"$(xdotool getwindowfocus)\" = \"$w\" ] || xdotool windowactivate --sync $w; " +
        keys +
        "; for i in $(seq 200); do xdotool search --onlyvisible --name '^" + title +
        "$' >/dev/null || exit 0; sleep 0.05; done; xdotool windowactivate --sync $w key Escape";
    return {"sh", "-c", script};
}

// The share of a window's own pixels that the screen shows at the window's place.
double ShownShare(TWinControl* w, TBitmap& screen)
{
    const auto own = GrabWindow(w);
    const TPoint at = w->ClientToScreen(Point(-w->FrameWidth(), -w->FrameWidth()));
    long same = 0, all = 0;
    for (int y = 0; y < own->Height(); y += 2)
        for (int x = 0; x < own->Width(); x += 2) {
            const int sx = at.X + x, sy = at.Y + y;
            if (sx < 0 || sy < 0 || sx >= screen.Width() || sy >= screen.Height()) continue;
            ++all;
            same += screen.Canvas()->Pixel(sx, sy) == own->Canvas()->Pixel(x, y);
        }
    return all ? double(same) / all : 0;
}

}  // namespace

TEST_F(AppTest, AMenuAndADialogReachTheScreenUnderACompositor)
{
    xinput::Started compositor("xcompmgr");
    xinput::WindowManager wm(true);
    ASSERT_TRUE(compositor.Running()) << "xcompmgr did not start";
    ASSERT_TRUE(wm.Running()) << "openbox did not start";

    // Whatever the compositor shows must be the window's own pixels, within a few seconds.
    auto reaches = [&](TWinControl* w, const std::string& name) {
        double share = 0;
        std::unique_ptr<TBitmap> screen;
        ProcessUntil(
            [&] {
                screen = GrabScreen();
                share = ShownShare(w, *screen);
                return share > 0.98;
            },
            400);
        if (const char* look = std::getenv("KORVELO_LOOK_DIR")) {
            screen->SaveToFile(std::string(look) + "/screen-" + name + ".bmp");
            GrabWindow(w)->SaveToFile(std::string(look) + "/screen-" + name + "-own.bmp");
        }
        return share;
    };

    // File on the menu bar, clicked where it shows through the server: the manager gives the
    // window the keyboard as it hands the click on (a menu opened while another program has
    // the keyboard closes when the program hears of it).
    const TRect item = GetMenuItemRect(main->File1);
    ASSERT_FALSE(IsRectEmpty(item));
    ASSERT_TRUE(xinput::Click(Point(item.Left + 4, item.Top + 4)));
    TCustomControl* menu = nullptr;
    ASSERT_TRUE(xinput::Until([&] { return (menu = MenuWindowOf(main->File1)) != nullptr; }, 10));
    EXPECT_GT(reaches(menu, "menu"), 0.98);
    CloseMenus();

    main->About2->Click();
    ASSERT_TRUE(app::AboutForm->Visible());
    EXPECT_GT(reaches(app::AboutForm, "about"), 0.98);
    app::AboutForm->Button1->Click();
    EXPECT_TRUE(compositor.Running());
}

// The program's save dialogs, typed into through the X server under a window manager: a
// name typed without an extension takes the one of the filter chosen, also when the
// filter is changed in the dialog.
TEST_F(AppTest, SaveDialogsGiveATypedNameTheChosenFiltersExtension)
{
    xinput::WindowManager wm(true);
    ASSERT_TRUE(wm.Running());
    const TDialogHook answers = SetDialogHook({});  // the platform's own dialogs
    struct Case {
        TMenuItem* item;
        TSaveDialog* dialog;
        const char* title;
        int filter;              // chosen when the dialog opens
        const char* keys;        // typed in the dialog, then Return
        const char* written;     // the file that must be written
        const char* notWritten;  // and the one of the default extension
    } cases[] = {
        {main->ReportSave[0], main->Runs->SaveReportDialog, "Save Report", 2, "type rep2", "rep2.txt", "rep2.csv"},
        {main->GraphSave[0], main->Runs->SaveGraphDialog, "Export/Save Graph", 2, "type box_cc", "box_cc.wmf",
         "box_cc.bmp"},
        {main->GraphSave[0], main->Runs->SaveGraphDialog, "Export/Save Graph", 3, "type box_em", "box_em.emf",
         "box_em.bmp"},
        // The filter changed in the dialog: Tab reaches the file types, Down picks the next.
        {main->GraphSave[1], main->Runs->SaveGraphDialog, "Export/Save Graph", 1,
         "type box_sw; xdotool key Tab Down shift+Tab", "box_sw.wmf", "box_sw.bmp"},
        {main->SaveBodyPlan1, main->SaveImageDialog, "Save Section View", 1, "type plan", "plan.bmp", "plan.bmp.bmp"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.item, nullptr);
        c.dialog->FilterIndex = c.filter;
        xinput::Started user(TypeInto(c.title, std::string("xdotool ") + c.keys + "; xdotool key Return"));
        c.item->Click();
        EXPECT_TRUE(std::filesystem::exists(dir.file(c.written))) << c.written;
        EXPECT_FALSE(std::filesystem::exists(dir.file(c.notWritten))) << c.notWritten;
    }
    SetDialogHook(answers);
}

// The save dialogs offer what they last saved for this very thing: Save the file the hull
// was opened from or last saved to (none for a new hull), each result page's Report Save
// its own last file. The user puts "2" after the name offered and presses Return, so the
// file written tells which name was offered.
TEST_F(AppTest, EachSaveDialogOffersItsOwnFile)
{
    xinput::WindowManager wm(true);
    ASSERT_TRUE(wm.Running());
    const TDialogHook answers = SetDialogHook({});  // the platform's own dialogs
    // Another hull file, as another run of the program left it.
    core::Hullform other(dir.file("other.log"));
    hulls::MakeBoxBarge(other);
    const std::string barge = dir.file("box-barge.hll");
    ASSERT_TRUE(other.SaveHullFile(barge));

    LoadHull(hulls::MakeBoxBarge);
    main->Runs->SaveReportDialog->FilterIndex = 1;
    // A dialog offering no name opens where the last one was confirmed, in this process or
    // another: the first names are typed whole.
    const std::string typeGf30 = "type '" + dir.file("gf30") + "'";
    const std::string typeHydro = "type '" + dir.file("hand_hydro.html") + "'";
    struct Case {
        const char* what;
        std::function<void()> before;
        TMenuItem* item;
        const char* title;
        const char* keys;
        const char* written;
    } cases[] = {
        {"a new hull's first save", [] {}, main->Save1, "Save To Korvelo XML", typeGf30.c_str(), "gf30.hll"},
        {"the hull saved", [] {}, main->Save1, "Save To Korvelo XML", "key End; xdotool type 2", "gf30.hll2"},
        {"another hull opened", [&] { ASSERT_TRUE(main->OpenHull(barge)); }, main->Save1, "Save To Korvelo XML",
         "key End; xdotool type 2", "box-barge.hll2"},
        {"a new hull", [&] { main->N1Click(main->New1); }, main->Save1, "Save To Korvelo XML",
         "key End; xdotool type 2", "2.hll"},
        {"the hydrostatics report", [] {}, main->ReportSave[0], "Save Report", typeHydro.c_str(), "hand_hydro.html"},
        {"the cross-curves report", [] {}, main->ReportSave[1], "Save Report", "key End; xdotool type 2", "2.csv"},
        {"the hydrostatics report again", [] {}, main->ReportSave[0], "Save Report", "key End; xdotool type 2",
         "hand_hydro.html2"},
        {"the cross-curves report again", [] {}, main->ReportSave[1], "Save Report", "key End; xdotool type 2",
         "2.csv2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        MarkSaved();
        // The last case's dialog is gone from the server before this one's user looks for it.
        ASSERT_TRUE(SyncWithServer());
        ASSERT_TRUE(xinput::Until([&] { return xinput::WindowIdOf(c.title).empty(); }));
        {
            xinput::Started user(TypeInto(c.title, std::string("xdotool ") + c.keys + "; xdotool key Return"));
            c.item->Click();
        }
        std::string files;
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += " " + e.path().filename().string();
        EXPECT_TRUE(std::filesystem::exists(dir.file(c.written))) << c.written << ":" << files;
    }
    SetDialogHook(answers);
}

// In the smallest main window the Cross Curves page's "Add" button is on the screen: a
// click through the X server where it shows adds the angle.
TEST_F(AppTest, OtherAnglesAddIsReachableInTheSmallestWindow)
{
    main->SetBounds(0, 0, 700, 500);
    main->ViewControl->SetActivePage(main->CalculationsSheet);
    main->ExPageControl2->SetActivePage(main->CrossCurvesSheet);
    Application->ProcessMessages();
    edit::TExEditBtn* add = main->Runs->OtherAngleEdit;
    add->SetText("12.5");
    const TPoint p = add->ClientToScreen(Point(add->Width() - 8, add->Height() / 2));
    xinput::Started user({"xdotool", "mousemove", "--sync", std::to_string(p.X), std::to_string(p.Y), "click", "1"});
    EXPECT_TRUE(ProcessUntil([this] { return !boxes.empty(); }, 3000));
    EXPECT_EQ(boxes, std::vector<std::string>{"Additional Angles = 12.5"});
}

// Under a window manager the editor's completion list has a frame but no title bar.
TEST_F(AppTest, TheCompletionListHasNoCaptionUnderAWindowManager)
{
    xinput::WindowManager wm(true);
    ASSERT_TRUE(wm.Running());
    auto owner = std::make_unique<TComponent>(nullptr);
    TForm* form = Construct<TForm>(owner.get());
    form->SetBounds(40, 40, 400, 300);
    auto* editor = new memo::TExMemo(owner.get());
    editor->SetParent(form);
    editor->SetAlign(alClient);
    auto* styler = new memo::TExCustomMemoStyler(owner.get());
    editor->SetMemoStyler(styler);
    styler->listAuto.Add("alert");
    form->Show();
    Application->ProcessMessages();
    editor->Lines()->Add("a");
    editor->SetCursor(1, 0);
    SendKey(editor, VK_SPACE, ssCtrl);
    ASSERT_TRUE(editor->CompletionVisible());
    editor->Completion()->Window->SetCaption("completion-list");  // to find it on the server
    // The frame's extents, as the window manager gives them: left, right, top, bottom.
    std::string extents;
    ASSERT_TRUE(ProcessUntil(
        [&] {
            int rc = 0;
            extents = testsupport::RunCapture(
                "xprop -id \"$(xdotool search --name '^completion-list$' | head -n1)\" _NET_FRAME_EXTENTS 2>&1", &rc);
            return extents.find(" = ") != std::string::npos;
        },
        3000))
        << extents;
    int left = -1, right = -1, top = -1, bottom = -1;
    ASSERT_EQ(std::sscanf(extents.substr(extents.find(" = ") + 3).c_str(), "%d, %d, %d, %d", &left, &right, &top,
                          &bottom),
              4)
        << extents;
    EXPECT_LT(top, 10) << extents;  // a title bar is about twenty pixels high
    editor->HideForm();
}

// The find dialog belongs to the editor's window: a click in the editor through the X
// server leaves the dialog above that window.
TEST_F(AppTest, TheFindDialogStaysAboveTheEditorsWindow)
{
    xinput::WindowManager wm(true);
    ASSERT_TRUE(wm.Running());
    auto owner = std::make_unique<TComponent>(nullptr);
    TForm* form = Construct<TForm>(owner.get());
    form->SetCaption("editor-window");
    form->SetBounds(40, 40, 500, 400);
    auto* editor = new memo::TExMemo(owner.get());
    editor->SetParent(form);
    editor->SetAlign(alClient);
    editor->Lines()->Add("some text to find");
    form->Show();
    Application->ProcessMessages();
    memo::TExMemoFindDialog find(owner.get());
    find.SetExMemo(editor);
    find.Execute();
    find.Dialog()->Form()->SetCaption("find-dialog");
    Application->ProcessMessages();
    // Where the dialog does not cover the editor, a click through the X server.
    const TRect d = find.Dialog()->Form()->BoundsRect();
    const TPoint at = d.Left > 300 ? Point(60, 380) : Point(520, 420);
    std::string order;
    auto above = [&] {
        int rc = 0;
        order = testsupport::RunCapture(
            "e=$(xdotool search --name '^editor-window$' | head -n1); f=$(xdotool search --name '^find-dialog$' | "
            "head -n1); for w in $(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g'); do "
            "[ $((w)) = \"$e\" ] && echo E; [ $((w)) = \"$f\" ] && echo F; done | tr -d '\\n'",
            &rc);
        return order == "EF";
    };
    // The program has handled the click once Click returns; the manager has done all it
    // does for the click (its restacking) once it answers the next request.
    ASSERT_TRUE(xinput::Click(at));
    ASSERT_TRUE(WindowManagerAnswers());
    const bool kept = above();
    EXPECT_TRUE(kept) << order;
    find.Dialog()->CloseDialog();
}
