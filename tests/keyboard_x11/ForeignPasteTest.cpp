// Text another program put on the clipboard pastes into the grid: TAB-separated fields and
// line breaks as before, and a field that opens with a quote mark read up to its closing
// mark, as spreadsheets write it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/TestRig.h"
#include "platform/forms/Forms.h"
#include "support/TestSupport.h"
#include "support/XInput.h"
#include "widgets/grid/ExGrid.h"

using namespace platform;
using namespace xinput;

namespace {

struct Case {
    const char* name;
    std::string text;
    std::vector<std::vector<std::string>> cells;
};

}  // namespace

TEST(ForeignPaste, TextFromAnotherProgramPastesIntoTheGrid)
{
    EnsurePlatform();
    TForm* form = Construct<TForm>(Application);
    form->SetBounds(100, 100, 400, 200);
    auto* g = new grid::TExStringGrid(form);
    g->SetParent(form);
    g->SetBounds(0, 0, 380, 180);
    g->SetColCount(3);
    g->SetRowCount(3);
    g->SetFixedCols(0);
    g->SetFixedRows(0);
    g->Navigation.AllowClipboardAlways = true;
    form->Show();
    testsupport::TempDir dir("foreign-paste");
    const Case cases[] = {
        {"plain", "a\tb c\r\nd\te\r\n", {{"a", "b c", ""}, {"d", "e", ""}}},
        {"LF only", "x\ty\n1\t2\n", {{"x", "y", ""}, {"1", "2", ""}}},
        {"quoted fields", "\"x\ty\"\tz\r\n\"two\nlines\"\t\"say \"\"hi\"\"\"\r\n",
         {{"x\ty", "z", ""}, {"two\r\nlines", "say \"hi\"", ""}}},
    };
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        g->Clear();
        const std::string out = dir.file("peer" + std::to_string(n++));
        const pid_t peer = Spawn({"/usr/bin/python3", CLIPBOARD_PEER, out, k.text});
        ASSERT_GT(peer, 0);
        const bool ready = Until([&] { return std::filesystem::exists(out + ".ready"); }, 20);
        if (ready) {
            g->SetCol(0);
            g->SetRow(0);
            g->PasteFromClipboard();
        }
        kill(peer, SIGTERM);
        Pump([] { return true; }, peer, 10);
        ASSERT_TRUE(ready) << "the other program did not take the clipboard";
        for (size_t r = 0; r < k.cells.size(); ++r)
            for (size_t c = 0; c < k.cells[r].size(); ++c)
                EXPECT_EQ(g->Cells(int(c), int(r)), k.cells[r][c]) << c << "," << r;
    }
    form->Free();
}
