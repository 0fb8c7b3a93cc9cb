// A file name typed into the Open and Save dialogs (the host's own file dialog) at 10, 30 and
// 300 ms a key gives the same name: the whole name, in order, whatever the speed. The folder
// holds names that the typed one begins like, so that the dialog's completion list shows and
// hides while the keys come. The name is typed once the dialog has the keyboard, and also at
// once after the key that opens it (typed ahead). Bare and under openbox; on a loaded machine
// through tests/x-under-load.sh.
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>

#include "AppFixture.h"
#include "Hulls.h"
#include "support/XCases.h"
#include "app/PrefForm.h"
#include "support/XInput.h"

using namespace platform;
using namespace xinput;

namespace {

enum class Dialog { Open, Save };
enum class When { DialogHasKeyboard, TypedAhead };

using Row = std::tuple<bool, Dialog, When, int>;

class TypedFileNames : public AppTest, public ::testing::WithParamInterface<Row> {
protected:
    void SetUp() override
    {
        wm = std::make_unique<WindowManager>(std::get<0>(Param()));
        if (std::get<0>(Param())) {
            ASSERT_TRUE(wm->Running());
        }
        AppTest::SetUp();
        LoadHull(hulls::MakeBoxBarge);
        MarkSaved();
        // Names the typed one begins like, each a hull.
        const std::string barge = std::string(KORVELO_SOURCE_DIR) + "/examples/box-barge.hll";
        for (const char* n : {"l.hll", "ll.hll", "lo.hll", "long.hll", "longer.hll", "longshort.hll", "lost.hll", "t.hll"})
            std::filesystem::copy_file(barge, std::filesystem::path(dir.path()) / n, std::filesystem::copy_options::overwrite_existing);
        ASSERT_TRUE(Until([&] { return main->Active(); }));
        main->OpenHullDialog->InitialDir = dir.str();
        main->SaveHullDialog->InitialDir = dir.str();
    }
    void TearDown() override
    {
        AppTest::TearDown();
        wm.reset();
    }
    static const Row& Param() { return GetParam(); }
    std::unique_ptr<WindowManager> wm;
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

}  // namespace
