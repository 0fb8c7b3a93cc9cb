// A file name typed into the Open and Save dialogs (the host's own file dialog) at 10, 30 and
// 300 ms a key gives the same name: the whole name, in order, whatever the speed. The folder
// holds names that the typed one begins like, so that the dialog's completion list shows and
// hides while the keys come. The name is typed once the dialog has the keyboard, and also at
// once after the key that opens it (typed ahead). Bare and under openbox; on a loaded machine
// through tests/x-under-load.sh. A key held down in the Save dialog's name field gives its
// repeats in order and loses no key after it. Numbers typed into the fields of the program's
// other windows (Transform's three edits, Tab between them; Preferences' "3D Zoom Factor")
// at 10 and 30 ms a key leave what they leave at 300 ms.
#include <filesystem>
#include <regex>
#include <fstream>
#include <string>
#include <tuple>

#include "AppFixture.h"
#include "Hulls.h"
#include "support/XCases.h"
#include "app/AppForms.h"
#include "app/PrefForm.h"
#include "app/TransformDialog.h"
#include "widgets/edit/MoneyEdit.h"
#include "support/XInput.h"

using namespace platform;
using namespace xinput;

namespace {

enum class Dialog { Open, Save };
enum class When { DialogHasKeyboard, TypedAhead };

using Row = std::tuple<bool, Dialog, When, int>;

// The box barge in the main window, on a bare desk or under openbox (the row's first field).
template <class Params>
class BargeOnADesk : public AppTest, public ::testing::WithParamInterface<Params> {
protected:
    void SetUp() override
    {
        const bool managed = std::get<0>(this->GetParam());
        wm = std::make_unique<WindowManager>(managed);
        if (managed) {
            ASSERT_TRUE(wm->Running());
        }
        AppTest::SetUp();
        LoadHull(hulls::MakeBoxBarge);
        MarkSaved();
        ASSERT_TRUE(Until([&] { return main->Active(); }));
    }
    void TearDown() override
    {
        AppTest::TearDown();
        wm.reset();
    }
    std::unique_ptr<WindowManager> wm;
};

class TypedFileNames : public BargeOnADesk<Row> {
protected:
    void SetUp() override
    {
        BargeOnADesk::SetUp();
        if (HasFatalFailure()) return;
        // Names the typed one begins like, each a hull.
        const std::string barge = std::string(KORVELO_SOURCE_DIR) + "/examples/box-barge.hll";
        for (const char* n : {"l.hll", "ll.hll", "lo.hll", "long.hll", "longer.hll", "longshort.hll", "lost.hll", "t.hll"})
            std::filesystem::copy_file(barge, std::filesystem::path(dir.path()) / n, std::filesystem::copy_options::overwrite_existing);
        main->OpenHullDialog->InitialDir = dir.str();
        main->SaveHullDialog->InitialDir = dir.str();
    }
    static const Row& Param() { return GetParam(); }
};

TEST_P(TypedFileNames, TheWholeNameArrives)
{
    const auto [managed, dialog, when, delay] = Param();
    const std::string typed = dialog == Dialog::Open ? "longshort" : "copy";
    const std::string want = (std::filesystem::path(dir.path()) / (typed + ".hll")).string();
    SetDialogHook({});  // the real dialog
    const std::string keys = "xdotool type --delay " + std::to_string(delay) + " '" + typed + "'; xdotool key Return";
    const std::string title = dialog == Dialog::Open ? "Open" : main->SaveHullDialog->Title;
    const char* opener = dialog == Dialog::Open ? "ctrl+o" : "ctrl+s";
    pid_t user = -1;
    if (when == When::DialogHasKeyboard) {
        user = UserAt(title, keys);
        ASSERT_TRUE(Keys({opener}));  // its loop runs until the dialog closes
    } else {
        // The opening key and the name in one run: the name comes while the dialog opens.
        user = Spawn({"sh", "-c", std::string("xdotool key ") + opener + "; " + keys});
    }
    ASSERT_TRUE(Pump([] { return true; }, user, 60));
    ASSERT_NE(app::PrefForm, nullptr);
    EXPECT_TRUE(Until([&] { return app::PrefForm->RecentFiles.Item(0) == want; }, 20))
        << "the dialog gave " << app::PrefForm->RecentFiles.Item(0);
    if (dialog == Dialog::Save) {
        EXPECT_TRUE(std::filesystem::exists(want));
    }
    CloseHostDialogs();
}

std::string RowName(const ::testing::TestParamInfo<Row>& p)
{
    const auto [managed, dialog, when, delay] = p.param;
    return std::string(dialog == Dialog::Open ? "Open" : "Save") +
           (when == When::TypedAhead ? "TypedAhead" : "InTheDialog") + "At" + std::to_string(delay) + "ms_" +
           (managed ? "WindowManager" : "NoWindowManager");
}

INSTANTIATE_TEST_SUITE_P(X, TypedFileNames,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(Dialog::Open, Dialog::Save),
                                            ::testing::Values(When::DialogHasKeyboard, When::TypedAhead),
                                            ::testing::Values(10, 30, 300)),
                         RowName);

// "held", then "a" held down for a second (the server repeats it), then "b" and Return: the
// dialog saves held, two or more a's and b, the b not lost at the release.
class HeldKeyInTheName : public TypedFileNames {};

TEST_P(HeldKeyInTheName, RepeatsArriveInOrder)
{
    SetDialogHook({});  // the real dialog
    const pid_t user = UserAt(main->SaveHullDialog->Title,
                              "xdotool type --delay 30 held; xdotool keydown a; sleep 1; xdotool keyup a; "
                              "xdotool type --delay 30 b; xdotool key Return");
    ASSERT_TRUE(Keys({"ctrl+s"}));
    ASSERT_TRUE(Pump([] { return true; }, user, 60));
    ASSERT_NE(app::PrefForm, nullptr);
    const std::string saved = app::PrefForm->RecentFiles.Item(0);
    const std::string name = std::filesystem::path(saved).filename().string();
    EXPECT_TRUE(std::regex_match(name, std::regex("helda{2,}b\\.hll"))) << "the dialog saved " << saved;
    EXPECT_EQ(std::filesystem::path(saved).parent_path(), std::filesystem::path(dir.path()));
    EXPECT_TRUE(std::filesystem::exists(saved));
    CloseHostDialogs();
}

INSTANTIATE_TEST_SUITE_P(X, HeldKeyInTheName,
                         ::testing::Values(Row{false, Dialog::Save, When::DialogHasKeyboard, 30},
                                           Row{true, Dialog::Save, When::DialogHasKeyboard, 30}),
                         [](const ::testing::TestParamInfo<Row>& p) {
                             return std::string(std::get<0>(p.param) ? "WindowManager" : "NoWindowManager");
                         });

// The same keys typed at 300, 30 and 10 ms a key into another window's fields leave the same
// texts, each changed from what the window showed.
enum class Window { Transform, Preferences };

class TypedIntoFields : public BargeOnADesk<std::tuple<bool, Window>> {
protected:
    void TearDown() override
    {
        for (TForm* f : {static_cast<TForm*>(app::TransformDialog), static_cast<TForm*>(app::PrefForm)})
            if (f && f->Visible()) f->Hide();
        BargeOnADesk::TearDown();
    }
};

TEST_P(TypedIntoFields, TheSameTextAtEverySpeed)
{
    const Window which = std::get<1>(GetParam());
    app::EnsureAppForms();
    TForm* w = nullptr;
    std::vector<TWinControl*> fields;
    std::string text;
    if (which == Window::Transform) {
        main->ToolButton14Click(nullptr);
        w = app::TransformDialog;
        fields = {app::TransformDialog->XEdit, app::TransformDialog->YEdit, app::TransformDialog->ZEdit};
        text = "12.5\t0.875\t-3.25";
    } else {
        main->Preferences1Click(nullptr);
        w = app::PrefForm;
        fields = {app::PrefForm->OpenGLZoomFactorEdit};
        text = "2.75";
    }
    ASSERT_TRUE(Until([&] { return w->Visible() && w->Active(); }));
    std::vector<std::string> shown;
    for (TWinControl* f : fields) shown.push_back(f->Text());
    auto texts = [&] {
        std::vector<std::string> t;
        for (TWinControl* f : fields) t.push_back(f->Text());
        return t;
    };
    std::vector<std::string> slow;
    for (int delay : {300, 30, 10}) {
        SCOPED_TRACE("at " + std::to_string(delay) + " ms a key");
        // Each field back to what the window showed, the first given the keys, its text selected.
        for (std::size_t k = 0; k < fields.size(); ++k) fields[k]->SetText(shown[k]);
        fields[0]->SetFocus();
        ASSERT_TRUE(Until([&] { return fields[0]->Focused() && w->Active(); }));
        ASSERT_TRUE(Keys({"End", "shift+Home"}));
        ASSERT_TRUE(XdoSynced({"type", "--delay", std::to_string(delay), text}));
        for (int k = 0; k < 5; ++k) Application->ProcessMessages();
        const std::vector<std::string> now = texts();
        if (delay == 300) {
            slow = now;
            for (std::size_t k = 0; k < fields.size(); ++k)
                EXPECT_NE(now[k], shown[k]) << fields[k]->Name() << " took none of the keys";
        } else {
            EXPECT_EQ(now, slow);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(X, TypedIntoFields,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(Window::Transform, Window::Preferences)),
                         [](const ::testing::TestParamInfo<std::tuple<bool, Window>>& p) {
                             return std::string(std::get<1>(p.param) == Window::Transform ? "Transform" : "Preferences") +
                                    (std::get<0>(p.param) ? "_WindowManager" : "_NoWindowManager");
                         });

}  // namespace
