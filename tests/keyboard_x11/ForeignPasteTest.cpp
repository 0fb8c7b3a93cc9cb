// Text another program put on the clipboard pastes into the grid: TAB-separated fields and
// line breaks as before, and a field that opens with a quote mark read up to its closing
// mark, as spreadsheets write it. The grid's own copy, taken and put back by another
// program, pastes back equal.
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
#include "platform/system/Clipboard.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/ExUtil.h"

using namespace platform;
using namespace xinput;

namespace {

// Two tests pass text through the real X clipboard, with a spawned Python script as the other
// program. Each round starts the script with an output path, waits for the matching .ready file,
// pastes, and ends the script before checking anything about the paste. The first test hands the
// script a text and compares the grid with the expected cells listed beside it. The second lets
// the script relay what one grid copied and compares a second grid with the first one's cells.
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
    // With no fixed columns or rows, cell 0,0 is an ordinary cell, so the indexes of the expected
    // table are also grid positions.
    g->SetFixedCols(0);
    g->SetFixedRows(0);
    g->Navigation.AllowClipboardAlways = true;
    form->Show();
    testsupport::TempDir dir("foreign-paste");
    // Only the listed rows are compared. The empty third field shows that a line with two fields
    // leaves column 2 empty. In the quoted case the TAB inside "x\ty" stays in its cell, the
    // doubled marks around hi become single ones, and the bare LF between two and lines is
    // expected back as CR LF.
    const Case cases[] = {
        {"plain", "a\tb c\r\nd\te\r\n", {{"a", "b c", ""}, {"d", "e", ""}}},
        {"LF only", "x\ty\n1\t2\n", {{"x", "y", ""}, {"1", "2", ""}}},
        {"quoted fields", "\"x\ty\"\tz\r\n\"two\nlines\"\t\"say \"\"hi\"\"\"\r\n",
         {{"x\ty", "z", ""}, {"two\r\nlines", "say \"hi\"", ""}}},
    };
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Emptied so that a cell left from the previous case cannot pass for a pasted one.
        g->Clear();
        // A new name for each round (peer0, peer1, peer2): a .ready file from an earlier round
        // would end the wait below at once.
        const std::string out = dir.file("peer" + std::to_string(n++));
        const pid_t peer = Spawn({"/usr/bin/python3", CLIPBOARD_PEER, out, k.text});
        ASSERT_GT(peer, 0);
        const bool ready = Until([&] { return std::filesystem::exists(out + ".ready"); }, 20);
        if (ready) {
            // The paste starts at the current cell, which has to be 0,0 to match the table.
            g->SetCol(0);
            g->SetRow(0);
            g->PasteFromClipboard();
        }
        // Ended before the ASSERT on ready, because a failing ASSERT returns from the test and
        // would leave the process running with the clipboard.
        kill(peer, SIGTERM);
        Pump([] { return true; }, peer, 10);
        ASSERT_TRUE(ready) << "the other program did not take the clipboard";
        for (size_t r = 0; r < k.cells.size(); ++r)
            for (size_t c = 0; c < k.cells[r].size(); ++c)
                EXPECT_EQ(g->Cells(int(c), int(r)), k.cells[r][c]) << c << "," << r;
    }
    form->Free();
}

// Every kind of cell text, copied by the grid (and as SelectedText), with either line-break
// form: another program takes the text from the clipboard and puts it back as its own, and
// a fresh grid pastes it cell for cell as it was.
TEST(ForeignPaste, TheGridsCopyPastesBackThroughAnotherProgram)
{
    EnsurePlatform();
    TForm* form = Construct<TForm>(Application);
    form->SetBounds(100, 100, 400, 200);
    auto* g = new grid::TExStringGrid(form);
    g->SetParent(form);
    g->SetBounds(0, 0, 380, 80);
    auto* fresh = new grid::TExStringGrid(form);
    fresh->SetParent(form);
    fresh->SetBounds(0, 90, 380, 80);
    fresh->Navigation.AllowClipboardAlways = true;
    form->Show();
    // Unlike the LF in the first test's quoted field, each line break here must come back exactly
    // as it was, so LF, CR, CR LF and character 11 have a cell each. Two literals are split
    // because a hex escape takes every hex digit after it: "\x0bb" would be read as one escape,
    // and so would "\x1be".
    const std::vector<std::vector<std::string>> cells = {
        {"a\nb", "a\rb", "a\r\nb", "a\x0b" "b"},
        {"a\tb", "say \"hi\"", "\"lead", ""},
        {"caf\xe9\r\n", "\x1b" "esc", grid::EncodeWideStr(u"\u03a9\r\n\u20ac"), "tail \""},
    };
    g->SetColCount(4);
    g->SetRowCount(int(cells.size()));
    g->SetFixedCols(0);
    g->SetFixedRows(0);
    for (int r = 0; r < int(cells.size()); ++r)
        for (int c = 0; c < 4; ++c) g->SetCells(c, r, cells[size_t(r)][size_t(c)]);
    testsupport::TempDir dir("grid-relay");
    int n = 0;
    // Eight rounds, relay0 to relay7, over the same source cells, which are filled once and never
    // changed.
    for (bool multiline : {false, true})
        for (bool quote11 : {false, true})
            for (bool selectedText : {false, true}) {
                SCOPED_TRACE(std::string(multiline ? "multi-line cells" : "one-line cells") +
                             (quote11 ? ", character 11 copies" : ", LF copies") +
                             (selectedText ? ", SelectedText" : ", the copy"));
                g->Multilinecells = multiline;
                g->QuoteMultilineCopies = quote11;
                // The right and bottom of a grid rectangle are inclusive: 3 and 2 select all four
                // columns and three rows.
                g->SetSelection(TGridRect{0, 0, 3, int(cells.size()) - 1});
                if (selectedText) Clipboard()->SetAsText(g->SelectedText());
                else g->CopySelectionToClipboard();
                // Read before the script starts, while the clipboard still holds this program's
                // text.
                const std::string copied = Clipboard()->AsText();
                const std::string out = dir.file("relay" + std::to_string(n++));
                const pid_t peer = Spawn({"/usr/bin/python3", CLIPBOARD_PEER, out, "--relay"});
                ASSERT_GT(peer, 0);
                const bool ready = Until([&] { return std::filesystem::exists(out + ".ready"); }, 20);
                if (ready) {
                    // Cut down to a single cell, so the paste itself has to grow the grid to 4 by
                    // 3.
                    fresh->Clear();
                    fresh->SetColCount(1);
                    fresh->SetRowCount(1);
                    fresh->PasteFromClipboard();
                }
                kill(peer, SIGTERM);
                Pump([] { return true; }, peer, 10);
                ASSERT_TRUE(ready) << "the other program did not take the clipboard";
                EXPECT_FALSE(copied.empty());
                // The size is asserted before the loop, which would otherwise read cells that the
                // grid may not have.
                ASSERT_EQ(fresh->RowCount(), int(cells.size()));
                ASSERT_EQ(fresh->ColCount(), 4);
                for (int r = 0; r < int(cells.size()); ++r)
                    for (int c = 0; c < 4; ++c)
                        EXPECT_EQ(fresh->Cells(c, r), cells[size_t(r)][size_t(c)]) << c << "," << r;
            }
    form->Free();
}
