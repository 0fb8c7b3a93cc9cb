// Every caret move that changes line and column together, as a table: the caret lands where
// the move puts it, and no line changes but the one it lands on (padded up to the caret with
// AutoExpand) and the one it leaves (its end blanks go).
#include <gtest/gtest.h>

#include <functional>

#include "MemoFixture.h"

using namespace memo;
using namespace platform;
using memotest::MemoTest;

namespace {

// The texts are compared as one string, so a failure prints every line at once. No text in the
// table holds a "|", which would read as a line break here.
std::string Joined(const std::vector<std::string>& lines)
{
    std::string s;
    for (std::size_t i = 0; i < lines.size(); ++i) s += (i ? "|" : "") + lines[i];
    return s;
}

// A text of n lines, "l0" to "l<n-1>", with a few set apart.
std::vector<std::string> Numbered(int n, std::vector<std::pair<int, std::string>> set)
{
    std::vector<std::string> lines;
    for (int i = 0; i < n; ++i) lines.push_back("l" + std::to_string(i));
    // An entry replaces the whole line at its index. The index isn't checked, so it must lie from
    // 0 to n - 1.
    for (auto& [i, s] : set) lines[std::size_t(i)] = s;
    return lines;
}

class CaretMoves : public MemoTest {
protected:
    // A point just inside a cell, for mouse messages. The row and column go to CellRect without
    // taking off TopLine or LeftCol, so they match the text's own only while the view is
    // unscrolled, as with the two short lines of the mouse cases.
    TPoint At(int col, int row)
    {
        const TRect c = memo->CellRect(col, row);
        return {c.Left + 1, c.Top + 2};
    }
    // The division drops a row that is only partly visible at the bottom.
    int PageRows() { return memo->EditorRect().Height() / memo->CharHeight() - 1; }
};

}  // namespace

TEST_F(CaretMoves, OnlyTheLineLandedOnIsPadded)
{
    struct Row {
        const char* name;
        std::vector<std::string> text;
        int margin;  // word wrap at the right margin; 0: none
        TPoint caret;  // in the text: column, paragraph
        // Runs once the text is loaded and the caret stands at its start place. The lambdas
        // capture the fixture, as they need its helpers and its memo.
        std::function<void()> move;
        std::vector<std::string> result;  // the paragraphs
        TPoint landed;  // in the text
    };
    const std::vector<std::string> page = Numbered(40, {{0, "abcdefgh"}});
    // Read before the table is built, since the expected text and landing place of the page cases
    // depend on it. It must stay below 40, the number of lines in those texts.
    const int rows = PageRows();
    // The line a plain Page Down would reach ends in blanks. Leaving a line trims it, so a
    // Ctrl+Page Down that stopped there on its way would turn "q  " into "q" and fail.
    std::vector<std::string> paged = Numbered(40, {{0, "abcdefgh"}, {rows, "q  "}});
    // For Page Down the landing line is padded to column 8: "l7" has two characters and needs 6
    // blanks, "l12" has three and needs 5.
    const std::vector<Row> table = {
        {"Ctrl+Right from a line's end to the next line", {"abcdef", "ab"}, 0, {6, 0},
         [this] { Key(VK_RIGHT, ssCtrl); }, {"abcdef", "ab"}, {0, 1}},
        {"Ctrl+Right from a wrapped paragraph's end", {"abcdefgh ijkl", "ab"}, 10, {13, 0},
         [this] { Key(VK_RIGHT, ssCtrl); }, {"abcdefgh ijkl", "ab"}, {0, 1}},
        {"Ctrl+Right from past a line's end", {"abcdef  ", "ab"}, 0, {8, 0},
         [this] { Key(VK_RIGHT, ssCtrl); }, {"abcdef", "ab"}, {0, 1}},
        {"Ctrl+Left from a line's start to the last word of the line above", {"x ab", "abcdef"}, 0, {0, 1},
         [this] { Key(VK_LEFT, ssCtrl); }, {"x ab", "abcdef"}, {2, 0}},
        {"Left from a line's start", {"ab", "abcdef"}, 0, {0, 1},
         [this] { Key(VK_LEFT); }, {"ab", "abcdef"}, {2, 0}},
        {"Ctrl+Home", {"ab", "abcdef"}, 0, {6, 1}, [this] { Key(VK_HOME, ssCtrl); }, {"ab", "abcdef"}, {0, 0}},
        {"Ctrl+End to a shorter last line", {"abcdef", "ab", "xy"}, 0, {6, 0},
         [this] { Key(VK_END, ssCtrl); }, {"abcdef", "ab", "xy"}, {2, 2}},
        {"Ctrl+End to a wrapped last paragraph", {"abcdefghijklmnop", "ab cd ef gh"}, 8, {15, 0},
         [this] { Key(VK_END, ssCtrl); }, {"abcdefghijklmnop", "ab cd ef gh"}, {11, 1}},
        {"Ctrl+End to a paragraph whose end blanks fill its last row", {"ab", "abcdef  "}, 6, {1, 0},
         [this] { Key(VK_END, ssCtrl); }, {"ab", "abcdef  "}, {6, 1}},
        {"End on a row of a paragraph's end blanks", {"abcdef  "}, 6, {7, 0},
         [this] { Key(VK_END); }, {"abcdef  "}, {6, 0}},
        {"Ctrl+Page Down to a shorter last line", {"abcdef", "ab", "xy"}, 0, {6, 0},
         [this] { Key(VK_NEXT, ssCtrl); }, {"abcdef", "ab", "xy"}, {2, 2}},
        {"Ctrl+Page Up to a shorter first line", {"ab", "cd", "abcdefg"}, 0, {6, 2},
         [this] { Key(VK_PRIOR, ssCtrl); }, {"ab", "cd", "abcdefg"}, {0, 0}},
        {"Ctrl+Page Down passes the line a page away", paged, 0, {8, 0},
         [this] { Key(VK_NEXT, ssCtrl); }, paged, {3, 39}},
        {"Page Down pads the line it lands on", page, 0, {8, 0},
         [this] { Key(VK_NEXT); }, Numbered(40, {{0, "abcdefgh"}, {rows, "l" + std::to_string(rows) + std::string(rows < 10 ? 6 : 5, ' ')}}),
         {8, rows}},
        {"Down pads the line it lands on", {"abcdef", "ab"}, 0, {6, 0},
         [this] { Key(VK_DOWN); }, {"abcdef", "ab    "}, {6, 1}},
        {"Shift+Ctrl+Right from a line's end", {"abcdef", "ab"}, 0, {6, 0},
         [this] { Key(VK_RIGHT, ssCtrl | ssShift); }, {"abcdef", "ab"}, {0, 1}},
        {"SetCursor", {"abcdef", "ab"}, 0, {6, 0}, [this] { memo->SetCursor(1, 1); }, {"abcdef", "ab"}, {1, 1}},
        {"a click on another line", {"abcdef", "ab"}, 0, {6, 0},
         [this] {
             SendMouse(memo, WM_LBUTTONDOWN, At(1, 1).X, At(1, 1).Y);
             SendMouse(memo, WM_LBUTTONUP, At(1, 1).X, At(1, 1).Y);
         },
         {"abcdef", "ab"}, {1, 1}},
        {"a drag to a longer line's end", {"abcdef", "ab"}, 0, {1, 1},
         [this] {
             SendMouse(memo, WM_LBUTTONDOWN, At(1, 1).X, At(1, 1).Y);
             // ssLeft marks the button as held during the move. Column 6 is the end of "abcdef",
             // so the drag needs no padding.
             SendMouse(memo, WM_MOUSEMOVE, At(6, 0).X, At(6, 0).Y, ssLeft);
             SendMouse(memo, WM_LBUTTONUP, At(6, 0).X, At(6, 0).Y);
         },
         {"abcdef", "ab"}, {6, 0}},
        {"find on another line", {"abcdef", "ab", "xy zz"}, 0, {6, 0},
         [this] { memo->FindText("zz", frDown); }, {"abcdef", "ab", "xy zz"}, {3, 2}},
        {"a bookmark on another line", {"", "ab", "xyz"}, 0, {0, 0},
         [this] {
             // Column 3 of an empty line pads it with three blanks. The jump to the bookmark must
             // take them away again, hence the empty first line in the result.
             memo->SetCursor(3, 0);
             memo->SetBookmarks(0, 2);
             memo->GotoBookmark(0);
         },
         {"", "ab", "xyz"}, {1, 2}},
        {"a marker on another line", {"abcdef", "ab"}, 0, {6, 0},
         [this] {
             memo->AddMarker(1, 0, "m");
             memo->GoToMarker(0);
         },
         {"abcdef", "ab"}, {0, 1}},
        {"a string put in above a shorter line", {"abcdef", "ab"}, 0, {6, 0},
         [this] { memo->InsertString(1, "new"); }, {"abcdef", "new", "ab"}, {0, 2}},
        {"a line deleted through the lines, then undone", {"abcdef", "ab", "cd"}, 0, {5, 0},
         [this] {
             memo->Lines()->Delete(1);
             memo->Undo();
         },
         {"abcdef", "ab", "cd"}, {0, 1}},
        {"undo of a typed letter on another line", {"abcdef", "ab"}, 0, {2, 1},
         [this] {
             Type("x");
             // Moves off the changed line first, so that the undo has to bring the caret back as
             // well as remove the letter.
             memo->SetCursor(6, 0);
             memo->Undo();
         },
         {"abcdef", "ab"}, {2, 1}},
    };
    Focus();
    // One control serves all rows of the table, so wrap mode, text, undo list and caret are set
    // anew each time.
    for (const Row& r : table) {
        memo->SetWordWrap(r.margin > 0 ? wwRightMargin : wwNone);
        if (r.margin > 0) memo->SetRightMargin(r.margin);
        memo->AutoExpand = true;
        SetText(r.text);
        memo->UpdateWrap();
        // Turns the paragraph place into a stored row, so the wrapping must be up to date. With
        // margin 10, "abcdefgh ijkl" lies as "abcdefgh " and "ijkl", and place 13,0 becomes column
        // 4 of row 1.
        const TPoint at = memo->StoredPos(r.caret.X, r.caret.Y);
        // Each start place lies within its line, so this adds no blanks and any padding found
        // later comes from the move.
        memo->SetCursor(at.X, at.Y);
        r.move();
        EXPECT_EQ(Joined(memotest::Unwrapped(*memo)), Joined(r.result)) << r.name;
        // Back to a text place, so a row's end and the start of its continuation count as the same
        // landing.
        const TPoint landed = memo->TextPos(memo->CurX(), memo->CurY());
        EXPECT_EQ(landed.X, r.landed.X) << r.name;
        EXPECT_EQ(landed.Y, r.landed.Y) << r.name;
    }
}
