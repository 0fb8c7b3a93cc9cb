// Word wrap as a layout of the text: after every way of changing the text or the width, the
// rows are those of an editor given the text afresh, the view shows text, and the caret and
// the selection stand where they were in the text.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MemoFixture.h"
#include "platform/system/Clipboard.h"
#include "widgets/memo/Gutter.h"

using namespace memo;
using namespace platform;
using memotest::Unwrapped;

namespace {

struct Wrapped {
    Wrapped(TWordWrap wrap, int width, int margin = 20, int height = 200)
    {
        EnsurePlatform();
        owner = std::make_unique<TComponent>(nullptr);
        memo = new TExMemo(owner.get());
        memo->SetBounds(0, 0, width, height);
        memo->HandleNeeded();
        memo->SetRightMargin(margin);
        memo->SetWordWrap(wrap);
    }
    void Load(const std::vector<std::string>& text)
    {
        memo->Lines()->Clear();
        for (const std::string& l : text) memo->Lines()->Add(l);
        memo->ClearUndoList();
        memo->SetCursor(0, 0);
    }
    // The rows as read, a continuation marked with a leading "+".
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < memo->Lines()->Count(); ++i)
            out.push_back((memo->Lines()->IsWrapped(i) ? "+" : "") + memo->Lines()->Get(i));
        return out;
    }
    std::unique_ptr<TComponent> owner;
    TExMemo* memo = nullptr;
};

// The rows an editor of the same width and wrap makes of the same text.
std::vector<std::string> FreshRows(const Wrapped& like)
{
    TExMemo& m = *like.memo;
    Wrapped fresh(m.WordWrap(), m.Width(), m.RightMargin(), m.Height());
    fresh.memo->SetScrollBars(m.ScrollBars());
    fresh.memo->Gutter()->SetGutterWidth(m.Gutter()->GutterWidth());
    fresh.Load(Unwrapped(m));
    return fresh.Rows();
}

std::string Words(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i) s += (i ? " " : "") + std::string(std::size_t(3 + i % 5), char('a' + i % 26));
    return s;
}

}  // namespace

// A rewrap to fewer rows keeps the view on text: at the end of a long paragraph, a wider
// window, a wider margin and word wrap switched off each leave the view on the last page
// with the caret in it, not past the end of the text.
TEST(MemoLayout, ARewrapToFewerRowsKeepsTheViewOnTheText)
{
    struct Case {
        const char* name;
        TWordWrap wrap;
        std::function<void(TExMemo&)> change;
    };
    const Case cases[] = {
        {"a window three times as wide", wwClientWidth, [](TExMemo& m) { m.SetBounds(0, 0, 900, m.Height()); }},
        {"a wider margin", wwRightMargin,
         [](TExMemo& m) {
             m.SetRightMargin(60);
             m.UpdateWrap();
         }},
        {"a narrower gutter", wwClientWidth, [](TExMemo& m) { m.Gutter()->SetGutterWidth(5); }},
        {"no vertical bar", wwClientWidth, [](TExMemo& m) { m.SetScrollBars(ssNone); }},
        {"word wrap off", wwClientWidth, [](TExMemo& m) { m.SetWordWrap(wwNone); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Wrapped e(c.wrap, 300, 20);
        e.Load({Words(2000)});
        SendKey(e.memo, VK_END, ssCtrl);
        const int before = e.memo->Lines()->Count();
        ASSERT_GT(e.memo->TopLine(), 100);
        const TPoint caret = e.memo->TextPos(e.memo->CurX(), e.memo->CurY());
        c.change(*e.memo);
        PaintToBitmap(e.memo);
        TExMemo& m = *e.memo;
        const int rows = m.Lines()->Count(), vis = m.GetVisible(1);
        ASSERT_LE(rows, before);
        EXPECT_LE(m.TopLine(), std::max(0, rows - vis));
        EXPECT_GE(m.CurY(), m.TopLine());
        EXPECT_LT(m.CurY(), m.TopLine() + vis);
        EXPECT_EQ(m.TextPos(m.CurX(), m.CurY()), caret);
        EXPECT_EQ(e.Rows(), FreshRows(e));
    }
}

// Away from the end, the text at the top of the view stays at the top when the rows are cut
// anew, wider and narrower.
TEST(MemoLayout, TheTextAtTheTopOfTheViewStaysThere)
{
    Wrapped e(wwClientWidth, 300);
    e.Load({"head", Words(2000), "tail"});
    e.memo->SetTopLine(200);
    const TPoint top = e.memo->TextPos(0, 200);
    for (int width : {700, 400, 250}) {
        SCOPED_TRACE(width);
        e.memo->SetBounds(0, 0, width, e.memo->Height());
        const int row = e.memo->TopLine();
        // The row holding the text that was at the top, which a row begins at or before.
        auto before = [](const TPoint& a, const TPoint& b) { return a.Y < b.Y || (a.Y == b.Y && a.X <= b.X); };
        EXPECT_TRUE(before(e.memo->TextPos(0, row), top));
        EXPECT_FALSE(before(e.memo->TextPos(0, row + 1), top));
    }
}

// The blanks at a paragraph's end that the caret trims when it leaves leave no empty row:
// the paragraph is laid out again, whichever way the caret leaves it. A caret that goes to
// another row of the paragraph trims nothing, and the rows stay a fresh wrap's.
TEST(MemoLayout, TrimmingBlanksLeavesNoEmptyRow)
{
    const struct {
        const char* name;
        bool leaves;
        std::function<void(TExMemo&)> move;
    } ways[] = {
        {"Down", true, [](TExMemo& m) { SendKey(&m, VK_DOWN); }},
        {"Ctrl+End", true, [](TExMemo& m) { SendKey(&m, VK_END, ssCtrl); }},
        {"Page Down", true, [](TExMemo& m) { SendKey(&m, VK_NEXT); }},
        {"a click on the last line", true,
         [](TExMemo& m) {
             const TRect cell = m.CellRect(1, m.Lines()->Count() - 1 - m.TopLine());
             SendMouse(&m, WM_LBUTTONDOWN, cell.Left + 1, cell.Top + 2);
             SendMouse(&m, WM_LBUTTONUP, cell.Left + 1, cell.Top + 2);
         }},
        {"SetCursor", true, [](TExMemo& m) { m.SetCursor(0, m.Lines()->Count() - 1); }},
        {"Ctrl+Home, to the paragraph's first row", false, [](TExMemo& m) { SendKey(&m, VK_HOME, ssCtrl); }},
        {"Up, to its row before", false, [](TExMemo& m) { SendKey(&m, VK_UP); }},
    };
    for (const auto& w : ways) {
        for (const std::string blanks : {" ", "   "}) {
            SCOPED_TRACE(std::string(w.name) + ", blanks: " + std::to_string(blanks.size()));
            Wrapped e(wwRightMargin, 600, 20);
            e.Load({std::string(40, 'e'), "last"});
            ASSERT_EQ(e.memo->Lines()->Count(), 3);
            e.memo->SetCursor(20, 1);
            for (char c : blanks) SendChar(e.memo, c);
            w.move(*e.memo);
            const std::string first = std::string(40, 'e') + (w.leaves ? "" : blanks);
            EXPECT_EQ(Unwrapped(*e.memo), (std::vector<std::string>{first, "last"}));
            EXPECT_EQ(e.Rows(), FreshRows(e));
            if (w.leaves) {
                EXPECT_EQ(e.Rows(), (std::vector<std::string>{std::string(20, 'e'), "+" + std::string(20, 'e'), "last"}));
            }
        }
    }
}

// Undoing an edit that joined two lines gives the rows back as they were before the edit,
// also when the joined line was cut into other rows; redo gives the joined rows again.
TEST(MemoLayout, UndoOfAJoinGivesTheRowsBack)
{
    const std::vector<std::string> text = {"v n lrybmdv kph reym", "qwjyet sa", "last line here"};
    const struct {
        const char* name;
        std::function<void(TExMemo&)> join;
    } joins[] = {
        {"Delete at the first line's end",
         [](TExMemo& m) {
             const TPoint end = m.StoredPos(20, 0);
             m.SetCursor(end.X, end.Y);
             SendKey(&m, VK_DELETE);
         }},
        {"Backspace at the second line's start",
         [](TExMemo& m) {
             const TPoint start = m.StoredPos(0, 1);
             m.SetCursor(start.X, start.Y);
             SendKey(&m, VK_BACK);
         }},
        {"a selection over the line break deleted",
         [](TExMemo& m) {
             const TPoint a = m.StoredPos(19, 0), b = m.StoredPos(1, 1);
             m.SetSelection(a.X, a.Y, b.X, b.Y);
             m.DeleteSelection();
         }},
        {"typed over a selection over the line break",
         [](TExMemo& m) {
             const TPoint a = m.StoredPos(19, 0), b = m.StoredPos(1, 1);
             m.SetSelection(a.X, a.Y, b.X, b.Y);
             SendChar(&m, 'z');
         }},
    };
    for (const auto& j : joins) {
        for (const bool trim : {false, true}) {
            SCOPED_TRACE(std::string(j.name) + (trim ? ", trimming" : ""));
            Wrapped e(wwRightMargin, 600, 12);
            e.memo->TrimTrailingSpaces = trim;
            e.Load(text);
            const std::vector<std::string> rows = e.Rows();
            ASSERT_EQ(rows, FreshRows(e));
            j.join(*e.memo);
            const std::vector<std::string> joined = e.Rows();
            EXPECT_EQ(joined, FreshRows(e));
            while (e.memo->CanUndo()) e.memo->Undo();
            EXPECT_EQ(Unwrapped(*e.memo), text);
            EXPECT_EQ(e.Rows(), rows);
            while (e.memo->CanRedo()) e.memo->Redo();
            EXPECT_EQ(e.Rows(), joined);
        }
    }
}

// Replacing the last word of a line with trailing blanks trimmed keeps the blank before it,
// with word wrap as without, on every path that replaces a selection.
TEST(MemoLayout, ReplacingALinesLastWordKeepsTheBlankBeforeIt)
{
    const struct {
        const char* name;
        std::function<void(TExMemo&, const std::string&)> replace;
    } paths[] = {
        {"typed over", [](TExMemo& m, const std::string&) { SendChar(&m, 'x'); }},
        {"SetSelText", [](TExMemo& m, const std::string&) { m.SetSelText("x"); }},
        {"pasted over",
         [](TExMemo& m, const std::string&) {
             Clipboard()->SetAsText("x");
             m.PasteFromClipBoard();
         }},
        {"found and replaced",
         [](TExMemo& m, const std::string& word) {
             if (word.empty()) return m.SetSelText("x");
             m.SetCursor(0, 0);
             ASSERT_GE(m.FindText(word, TFindOptions(frDown)), 0);
             m.SetSelText("x");
         }},
    };
    // The word alone on a row of its own (its blank ends the row before), and a selection
    // from it on into the lines after.
    const struct {
        std::vector<std::string> text;
        TPoint from, to;
        std::string word;
        std::vector<std::string> after;
    } cases[] = {
        {{"first abc", "second"}, {6, 0}, {9, 0}, "abc", {"first x", "second"}},
        {{"alpha beta gamma delta", "second"}, {17, 0}, {22, 0}, "delta", {"alpha beta gamma x", "second"}},
        {{"alpha beta gamma delta", "", "second"}, {17, 0}, {0, 1}, "", {"alpha beta gamma x", "second"}},
    };
    for (const auto& c : cases) {
        for (const auto& p : paths) {
            for (const TWordWrap wrap : {wwNone, wwRightMargin, wwClientWidth}) {
                SCOPED_TRACE(std::string(p.name) + ", wrap " + std::to_string(int(wrap)) + ", " + c.text[0]);
                Wrapped e(wrap, 600, 20);
                e.memo->TrimTrailingSpaces = true;
                e.Load(c.text);
                const TPoint a = e.memo->StoredPos(c.from.X, c.from.Y), b = e.memo->StoredPos(c.to.X, c.to.Y);
                e.memo->SetSelection(a.X, a.Y, b.X, b.Y);
                p.replace(*e.memo, c.word);
                EXPECT_EQ(Unwrapped(*e.memo), c.after);
            }
        }
    }
}

// A selection deleted inside a paragraph that ends in blanks, with trailing blanks trimmed:
// the blanks go with word wrap as without (the joined line is the paragraph).
TEST(MemoLayout, ADeletedSelectionTrimsItsParagraphsEndWithWrapAsWithout)
{
    for (const TWordWrap wrap : {wwNone, wwRightMargin}) {
        SCOPED_TRACE(int(wrap));
        Wrapped e(wrap, 600, 20);
        e.memo->TrimTrailingSpaces = true;
        const std::string line = "alpha beta gamma delta epsilon zeta eta theta   ";
        e.Load({line, "next"});
        const TPoint a = e.memo->StoredPos(6, 0), b = e.memo->StoredPos(11, 0);
        e.memo->SetSelection(a.X, a.Y, b.X, b.Y);
        e.memo->DeleteSelection();
        EXPECT_EQ(Unwrapped(*e.memo), (std::vector<std::string>{"alpha gamma delta epsilon zeta eta theta", "next"}));
        e.memo->Undo();
        EXPECT_EQ(Unwrapped(*e.memo), (std::vector<std::string>{line, "next"}));
    }
}

// A paste of lines puts the caret back where the paste began with word wrap, after the text
// without: with wrap the caret leaves the line of the pasted text's end at once, and its
// trailing blanks go, as they go without wrap once the caret leaves it.
TEST(MemoLayout, APasteWithWrapTrimsTheLineTheCaretLeavesAsWithout)
{
    std::vector<std::vector<std::string>> texts;
    for (const TWordWrap wrap : {wwNone, wwRightMargin}) {
        SCOPED_TRACE(int(wrap));
        Wrapped e(wrap, 600, 20);
        e.memo->TrimTrailingSpaces = true;
        e.Load({"", "first words of the text", "last"});
        Clipboard()->SetAsText("pasted words of a line  \r\nand the end ");
        e.memo->PasteFromClipBoard();
        const TPoint at = e.memo->TextPos(e.memo->CurX(), e.memo->CurY());
        EXPECT_EQ(at.Y, wrap == wwNone ? 1 : 0);
        e.memo->SetCursor(0, 0);
        texts.push_back(Unwrapped(*e.memo));
        EXPECT_EQ(texts.back(), (std::vector<std::string>{"pasted words of a line  ", "and the end", "first words of the text", "last"}));
        // Undo gives the blanks back, then takes the paste out.
        e.memo->Undo();
        e.memo->Undo();
        EXPECT_EQ(Unwrapped(*e.memo), (std::vector<std::string>{"", "first words of the text", "last"}));
    }
    EXPECT_EQ(texts[0], texts[1]);
}

// A search reads the rows of a fresh wrap though an edit left rows past the view cut short:
// up and down, with FindText and FindTextPos, it finds what a fresh editor finds.
TEST(MemoLayout, ASearchPastRowsCutShortFindsWhatAFreshEditorFinds)
{
    const std::vector<std::string> text = {"first", std::string(10002, 'k'), "last"};
    struct Find {
        const char* name;
        bool down;
        bool pos;  // FindTextPos rather than FindText
    };
    const Find finds[] = {{"up", false, false}, {"down", true, false}, {"up, offset", false, true}, {"down, offset", true, true}};
    for (const Find& f : finds) {
        SCOPED_TRACE(f.name);
        Wrapped e(wwRightMargin, 600, 20);
        e.Load(text);
        // A letter typed at row 5, column 5: the rows well past it are left cut short.
        e.memo->SetCursor(5, 5);
        SendChar(e.memo, 'h');
        ASSERT_TRUE(e.memo->Lines()->HasShortPieces());
        Wrapped fresh(wwRightMargin, 600, 20);
        std::vector<std::string> edited = text;
        edited[1].insert(std::size_t(e.memo->TextPos(5, 5).X - 1), "h");
        fresh.Load(edited);
        // From column 2 of "last" upward, from column 3 of "first" downward.
        const TPoint from = f.down ? TPoint{3, 0} : TPoint{2, 2};
        int found[2];
        TPoint at[2];
        for (int k = 0; k < 2; ++k) {
            TExMemo& m = *(k ? fresh.memo : e.memo);
            const TPoint r = m.StoredPos(from.X, from.Y);
            m.SetCursor(r.X, r.Y);
            const TFindOptions o = f.down ? TFindOptions(frDown) : TFindOptions(0);
            found[k] = f.pos ? m.FindTextPos("kkk", o) : m.FindText("kkk", o);
            at[k] = m.TextPos(m.CurX(), m.CurY());
        }
        EXPECT_EQ(found[0], found[1]);
        EXPECT_EQ(at[0], at[1]);
        if (!f.pos) {
            EXPECT_EQ(at[0].X, f.down ? 0 : 10000);
        }
    }
}

// Bookmarks and markers hold lines of the text: with word wrap, a bookmark on a line stays on
// it as its rows are cut anew, and going to it puts the caret on the line's first row (column
// 1); going to a marker puts it at the start of the marker's line.
TEST(MemoLayout, BookmarksAndMarkersHoldLinesOfTheText)
{
    Wrapped e(wwClientWidth, 300);
    e.Load({Words(30), Words(40), "third line"});
    ASSERT_GT(e.memo->Lines()->Count(), 6);
    e.memo->SetBookmarks(0, 2);
    e.memo->AddMarker(1, 0, "second");
    for (int width : {600, 200}) {
        SCOPED_TRACE(width);
        e.memo->SetBounds(0, 0, width, e.memo->Height());
        e.memo->GotoBookmark(0);
        EXPECT_EQ(e.memo->TextPos(e.memo->CurX(), e.memo->CurY()), (TPoint{1, 2}));
        EXPECT_TRUE(e.memo->GetBookmark(2));
        EXPECT_EQ(e.memo->GetBookmarks(0), 2);
        e.memo->GoToMarkerName("second");
        EXPECT_EQ(e.memo->TextPos(e.memo->CurX(), e.memo->CurY()), (TPoint{0, 1}));
    }
}

// A new line with auto indent takes the blanks that begin the paragraph up to the caret, also
// those past its first row: the text is that of an editor without wrap.
TEST(MemoLayout, ANewLineIndentsByTheParagraphsBlanksAcrossItsRows)
{
    const std::string text = std::string(30, ' ') + "abc def ghi";
    for (TWordWrap wrap : {wwNone, wwRightMargin, wwClientWidth}) {
        SCOPED_TRACE(int(wrap));
        Wrapped w(wrap, 200, 12);
        w.memo->AutoIndent = true;
        w.Load({"first", text});
        const TPoint p = w.memo->StoredPos(25, 1);
        w.memo->SetCursor(p.X, p.Y);
        SendKey(w.memo, VK_RETURN);
        EXPECT_TRUE((Unwrapped(*w.memo) == std::vector<std::string>{"first", "", std::string(25, ' ') + "abc def ghi"}));
        if (wrap != wwNone) {
            EXPECT_TRUE(w.Rows() == FreshRows(w));
        }
    }
}
