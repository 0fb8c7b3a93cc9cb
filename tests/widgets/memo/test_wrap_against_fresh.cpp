// Word wrap checked against two oracles that share nothing with its code: rows cut here by
// the wrap rule written afresh (a word joins a piece while the piece and the word stay
// shorter than the width; a piece with no word that fits is cut hard at the width; a rest no
// longer than the width is not cut), and a fresh editor given the same text, width, caret,
// selection, view and bookmarks, whose rows, caret and picture the edited editor must show.
// The cases: rewraps to fewer rows, blanks trimmed at a paragraph's end, undo and redo of
// joins and splits, every way of replacing a selection, searches past rows cut short, and
// every selection path in a wrapped paragraph.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MemoFixture.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/FindDialog.h"
#include "platform/system/Clipboard.h"
#include "widgets/memo/Gutter.h"
#include "widgets/memo/MemoFind.h"
#include "widgets/memo/MemoMarkers.h"

using namespace memo;
using namespace platform;
using memotest::PlaceOf;
using memotest::RowOf;
using memotest::SamePicture;

namespace {

// The rows of one paragraph cut at width w by the rule alone.
std::vector<std::string> RuleRows(std::string rest, int w)
{
    std::vector<std::string> rows;
    const std::size_t width = std::size_t(w);
    while (rest.size() > width) {
        std::string piece;
        std::size_t used = 0;
        for (;;) {
            const std::size_t blank = rest.find(' ', used);
            if (blank == std::string::npos) break;
            const std::size_t word = blank + 1 - used;
            if (piece.size() + word >= width) break;
            piece += rest.substr(used, word);
            used = blank + 1;
        }
        if (piece.empty()) {
            piece = rest.substr(0, width);
            used = width;
        }
        rows.push_back(piece);
        rest.erase(0, used);
    }
    rows.push_back(rest);
    return rows;
}

// The rows of a text by the rule, a continuation marked with a leading "+".
std::vector<std::string> RuleRows(const std::vector<std::string>& text, int w)
{
    std::vector<std::string> out;
    for (const std::string& line : text) {
        const std::vector<std::string> rows = RuleRows(line, w);
        for (std::size_t i = 0; i < rows.size(); ++i) out.push_back((i ? "+" : "") + rows[i]);
    }
    return out;
}

std::string Joined(const std::vector<std::string>& v)
{
    std::string s;
    for (const std::string& l : v) s += l + "|";
    return s;
}

struct Editor {
    Editor(TWordWrap wrap, int width, int margin, int height = 200, bool trim = false)
    {
        EnsurePlatform();
        owner = std::make_unique<TComponent>(nullptr);
        m = new TExMemo(owner.get());
        m->SetBounds(0, 0, width, height);
        m->HandleNeeded();
        m->SetRightMargin(margin);
        m->SetWordWrap(wrap);
        m->TrimTrailingSpaces = trim;
        m->SetHideSelection(false);
    }
    void Load(const std::vector<std::string>& text)
    {
        m->Lines()->Clear();
        for (const std::string& l : text) m->Lines()->Add(l);
        m->ClearUndoList();
        m->SetCursor(0, 0);
    }
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < m->Lines()->Count(); ++i) out.push_back((m->Lines()->IsWrapped(i) ? "+" : "") + m->Lines()->Get(i));
        return out;
    }
    std::vector<std::string> Text() const
    {
        std::vector<std::string> out;
        for (int p = 0; p < m->ParagraphCount(); ++p) out.push_back(m->ParagraphText(p));
        return out;
    }
    // The width the rows are cut at, from the view's columns and the margin.
    int Width() const
    {
        const int columns = m->GetVisible(0) - 1;
        return m->WordWrap() == wwRightMargin ? std::min(columns, m->RightMargin()) : columns;
    }
    TPoint Caret() const { return m->TextPos(m->CurX(), m->CurY()); }
    void CaretAt(int col, int paragraph) const
    {
        const TPoint r = m->StoredPos(col, paragraph);
        m->SetCursor(r.X, r.Y);
    }
    void Select(TPoint a, TPoint b) const
    {
        CaretAt(a.X, a.Y);
        const TPoint ra = m->StoredPos(a.X, a.Y), rb = m->StoredPos(b.X, b.Y);
        m->SetSelection(ra.X, ra.Y, rb.X, rb.Y);
    }
    std::unique_ptr<TComponent> owner;
    TExMemo* m = nullptr;
};

// What differs between e and a fresh editor given e's text, size, options, caret, selection,
// view and bookmarks; empty when nothing does.
std::string FreshDiff(const Editor& e)
{
    TExMemo& m = *e.m;
    PaintToBitmap(&m);  // the rows in view are read as a paint reads them
    Editor fresh(m.WordWrap(), m.Width(), m.RightMargin(), m.Height(), m.TrimTrailingSpaces);
    TExMemo& f = *fresh.m;
    f.SetScrollBars(m.ScrollBars());
    fresh.Load(e.Text());
    for (int i = 0; i < 10; ++i)
        if (m.GetBookmarks(i) >= 0) f.SetBookmarks(i, m.GetBookmarks(i));
    const TExMarkers& markers = m.MarkerList()->Markers();
    for (int i = 0; i < markers.Count(); ++i) f.AddMarker(markers.Items(i)->LineNumber, markers.Items(i)->ImageIndex);
    const std::vector<std::string> rows = e.Rows(), freshRows = fresh.Rows();
    if (rows != freshRows) return "rows " + Joined(rows) + " for " + Joined(freshRows);
    int sx, sy, ex, ey;
    m.GetSelection(sx, sy, ex, ey);
    const TPoint fc = RowOf(f, PlaceOf(m, m.CurX(), m.CurY())), fa = RowOf(f, PlaceOf(m, sx, sy)),
                 fb = RowOf(f, PlaceOf(m, ex, ey)), ft = RowOf(f, PlaceOf(m, 0, m.TopLine()));
    if (fc != TPoint{m.CurX(), m.CurY()})
        return "caret row " + std::to_string(m.CurY()) + " col " + std::to_string(m.CurX()) + " for row " +
               std::to_string(fc.Y) + " col " + std::to_string(fc.X);
    if (fa != TPoint{sx, sy} || fb != TPoint{ex, ey}) return "selection rows";
    if (ft.Y != m.TopLine()) return "top row " + std::to_string(m.TopLine()) + " for " + std::to_string(ft.Y);
    TExMemoSavePos state;
    state.CurX = fc.X;
    state.CurY = fc.Y;
    state.TopLine = m.TopLine();
    state.LeftCol = m.LeftCol();
    state.SelStartX = fa.X;
    state.SelStartY = fa.Y;
    state.SelEndX = fb.X;
    state.SelEndY = fb.Y;
    f.ResetMemoState(state);
    f.SetLeftCol(m.LeftCol());
    if (f.TopLine() != m.TopLine()) return "a fresh editor cannot show top row " + std::to_string(m.TopLine());
    if (m.SelText() != f.SelText()) return "selected \"" + m.SelText() + "\" for \"" + f.SelText() + "\"";
    auto pm = PaintToBitmap(&m), pf = PaintToBitmap(&f);
    if (!SamePicture(*pm, *pf)) {
        if (const char* dir = std::getenv("MEMO_PICTURES")) {
            pm->SaveToFile(std::string(dir) + "/edited.bmp");
            pf->SaveToFile(std::string(dir) + "/fresh.bmp");
        }
        return "picture";
    }
    return {};
}

// The view shows text with the caret in it, and starts on a row of the text.
void ExpectViewOnText(const Editor& e)
{
    TExMemo& m = *e.m;
    const int rows = m.Lines()->Count(), vis = m.GetVisible(1);
    EXPECT_GE(m.TopLine(), 0);
    // No further than the top line setter goes: half a page past the last full page.
    EXPECT_LE(m.TopLine(), std::max(0, rows - vis / 2));
    EXPECT_GE(m.CurY(), m.TopLine());
    EXPECT_LT(m.CurY(), m.TopLine() + vis);
    auto picture = PaintToBitmap(&m);
    EXPECT_GT(memotest::Count(*picture, m.EditorRect(), clBlack), 50) << "the text area shows no text";
}

// "first", 10,002 "k" and "last", wrapped at 20, with an h typed at row 5, column 5 (column
// 85 of the text): the rows well past it are left cut short.
const std::vector<std::string> kKs = {"first", std::string(10002, 'k'), "last"};
Editor LetterTypedIntoTheKs()
{
    Editor e(wwRightMargin, 600, 20);
    e.Load(kKs);
    e.m->SetCursor(5, 5);
    SendChar(e.m, 'h');
    return e;
}

std::string Paragraph(int words)
{
    std::string s;
    for (int i = 0; i < words; ++i) s += (i ? " " : "") + std::string(std::size_t(2 + (i * 7) % 6), char('a' + (i * 5) % 26));
    return s;
}

}  // namespace

// The rule written here cuts as the Part's worked cases say, so that it can judge the editor.
TEST(MemoWrapRule, CutsAsTheWorkedCasesSay)
{
    std::string fifteen;
    for (int i = 0; i < 15; ++i) fifteen += "abcdefghi ";
    EXPECT_EQ(RuleRows(fifteen, 80), (std::vector<std::string>{fifteen.substr(0, 70), fifteen.substr(70)}));
    EXPECT_EQ(RuleRows(std::string(200, 'x'), 80),
              (std::vector<std::string>{std::string(80, 'x'), std::string(80, 'x'), std::string(40, 'x')}));
    EXPECT_EQ(RuleRows(std::string(40, 'e') + " ", 20),
              (std::vector<std::string>{std::string(20, 'e'), std::string(20, 'e'), " "}));
}

// A rewrap to fewer (and back to more) rows at the end of a long paragraph, or with the view
// in its middle: the rows are the rule's and a fresh editor's, the caret stays at its place in
// the text and in view, the view stays on the text, and a bookmark and a marker stay on their
// line of the text; the picture is a fresh editor's given the same view.
TEST(MemoWrapAgainstFresh, ARewrapKeepsRowsCaretViewAndMarksOnTheText)
{
    const std::vector<std::string> text = {"first", Paragraph(2000), "last"};
    const struct {
        const char* name;
        TWordWrap wrap;
        int pagesUp;  // Page Up presses after Ctrl+End
        std::function<void(TExMemo&)> change;
    } cases[] = {
        {"300 to 900 px, at the end", wwClientWidth, 0, [](TExMemo& m) { m.SetBounds(0, 0, 900, m.Height()); }},
        {"300 to 900 px, in the middle", wwClientWidth, 15, [](TExMemo& m) { m.SetBounds(0, 0, 900, m.Height()); }},
        {"300 to 900 and back to 300 px", wwClientWidth, 0,
         [](TExMemo& m) {
             m.SetBounds(0, 0, 900, m.Height());
             m.SetBounds(0, 0, 300, m.Height());
         }},
        {"margin 20 to 60 and UpdateWrap", wwRightMargin, 0,
         [](TExMemo& m) {
             m.SetRightMargin(60);
             m.UpdateWrap();
         }},
        {"margin 20 to 60 and UpdateWrap, in the middle", wwRightMargin, 15,
         [](TExMemo& m) {
             m.SetRightMargin(60);
             m.UpdateWrap();
         }},
        {"margin 60 to 20 and UpdateWrap after a wider one", wwRightMargin, 0,
         [](TExMemo& m) {
             m.SetRightMargin(60);
             m.UpdateWrap();
             m.SetRightMargin(20);
             m.UpdateWrap();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Editor e(c.wrap, c.wrap == wwRightMargin ? 900 : 300, 20);
        e.Load(text);
        e.m->SetBookmarks(3, 2);
        e.m->AddMarker(2, 0, "end");
        SendKey(e.m, VK_END, ssCtrl);
        for (int i = 0; i < c.pagesUp; ++i) SendKey(e.m, VK_PRIOR);
        // A selection over the last rows in view.
        for (int i = 0; i < 3; ++i) SendKey(e.m, VK_UP, ssShift);
        int sx, sy, ex, ey;
        e.m->GetSelection(sx, sy, ex, ey);
        const TPoint selFrom = e.m->TextPos(sx, sy), selTo = e.m->TextPos(ex, ey);
        const std::string selected = e.m->SelText();
        ASSERT_FALSE(selected.empty());
        const TPoint caret = e.Caret();
        // (The caret taken up at its column may have padded a shorter row with blanks.)
        const std::vector<std::string> held = e.Text();
        const TPoint top = e.m->TextPos(0, e.m->TopLine());
        ASSERT_GT(e.m->TopLine(), 100);
        const bool resized = std::string(c.name).find("px") != std::string::npos;
        c.change(*e.m);
        EXPECT_EQ(e.Text(), held);
        EXPECT_EQ(e.Rows(), RuleRows(held, e.Width())) << "width " << e.Width();
        EXPECT_EQ(e.Caret(), caret);
        e.m->GetSelection(sx, sy, ex, ey);
        if (resized) {
            // A resize puts the caret back at its offset with SetCursor, which drops the selection.
            EXPECT_FALSE(e.m->HasSelection());
        } else {
            EXPECT_EQ(e.m->TextPos(sx, sy), selFrom);
            EXPECT_EQ(e.m->TextPos(ex, ey), selTo);
            EXPECT_EQ(e.m->SelText(), selected);
        }
        ExpectViewOnText(e);
        if (c.pagesUp) {
            // The text that was at the top is on the top row: a row begins at or before it,
            // and the next one after it.
            auto atOrBefore = [](const TPoint& a, const TPoint& b) { return a.Y < b.Y || (a.Y == b.Y && a.X <= b.X); };
            EXPECT_TRUE(atOrBefore(e.m->TextPos(0, e.m->TopLine()), top));
            EXPECT_FALSE(atOrBefore(e.m->TextPos(0, e.m->TopLine() + 1), top));
        }
        EXPECT_TRUE(e.m->GetBookmark(2));
        EXPECT_FALSE(e.m->GetBookmark(1));
        EXPECT_EQ(e.m->GetBookmarks(3), 2);
        EXPECT_TRUE(e.m->MarkerList()->Markers().MarkerAtLine(2));
        EXPECT_FALSE(e.m->MarkerList()->Markers().MarkerAtLine(1));
        EXPECT_EQ(FreshDiff(e), "");
        e.m->GotoBookmark(3);
        EXPECT_EQ(e.Caret().Y, 2);
        ExpectViewOnText(e);
    }
}

// Blanks typed at a paragraph's end that the caret trims as it leaves leave no row of blanks
// behind, with and without trimming on, after a full last row and after words.
TEST(MemoWrapAgainstFresh, TrimmedBlanksLeaveTheRowsOfTheTrimmedText)
{
    const std::vector<std::vector<std::string>> texts = {
        {std::string(40, 'e'), "last"},
        {"aaaa bbbb cccc dddd eeee ffff", "last"},
        {"aaaa bbbb cccc dddd eeee fffff ggg", "last"},
    };
    const struct {
        const char* name;
        std::function<void(TExMemo&)> leave;
    } ways[] = {
        {"Down", [](TExMemo& m) { SendKey(&m, VK_DOWN); }},
        {"Ctrl+End", [](TExMemo& m) { SendKey(&m, VK_END, ssCtrl); }},
        {"a click on the last line",
         [](TExMemo& m) {
             const TRect cell = m.CellRect(2, m.Lines()->Count() - 1 - m.TopLine());
             SendMouse(&m, WM_LBUTTONDOWN, cell.Left + 1, cell.Top + 2);
             SendMouse(&m, WM_LBUTTONUP, cell.Left + 1, cell.Top + 2);
         }},
    };
    for (const auto& text : texts) {
        for (const auto& w : ways) {
            for (const bool trim : {false, true}) {
                for (const int blanks : {1, 3}) {
                    SCOPED_TRACE(text[0] + ", " + w.name + (trim ? ", trimming" : "") + ", blanks " + std::to_string(blanks));
                    Editor e(wwRightMargin, 600, 20, 200, trim);
                    e.Load(text);
                    e.CaretAt(int(text[0].size()), 0);
                    for (int i = 0; i < blanks; ++i) SendChar(e.m, ' ');
                    w.leave(*e.m);
                    // (A caret taken down at its column pads the line it reaches, as without wrap.)
                    ASSERT_EQ(e.Text().size(), 2u);
                    EXPECT_EQ(e.Text()[0], text[0]);
                    EXPECT_EQ(e.Rows(), RuleRows(e.Text(), 20));
                    EXPECT_EQ(e.Caret().Y, 1);
                    EXPECT_EQ(FreshDiff(e), "");
                }
            }
        }
    }
}

// Undo and redo of joins and splits, one step at a time, give back the text, the caret of the
// entry and the rows of a fresh wrap of that text.
TEST(MemoWrapAgainstFresh, UndoAndRedoOfJoinsAndSplitsGiveTheRowsOfTheirText)
{
    const std::vector<std::string> text = {"alpha beta gamma delta epsilon", "qwjyet sa", "last"};
    const std::vector<std::string> joined = {"alpha beta gamma delta epsilonqwjyet sa", "last"};
    const struct {
        const char* name;
        std::function<void(Editor&)> edit;
        std::vector<std::string> after;
        TPoint before, caretAfter;  // caret in the text before and after the edit
    } edits[] = {
        {"Delete at the end of the first line",
         [](Editor& e) {
             e.CaretAt(30, 0);
             SendKey(e.m, VK_DELETE);
         },
         joined, {30, 0}, {30, 0}},
        {"Backspace at the start of the second line",
         [](Editor& e) {
             e.CaretAt(0, 1);
             SendKey(e.m, VK_BACK);
         },
         joined, {0, 1}, {30, 0}},
        {"Enter inside a word of the first row",
         [](Editor& e) {
             e.CaretAt(8, 0);
             SendKey(e.m, VK_RETURN);
         },
         {"alpha be", "ta gamma delta epsilon", "qwjyet sa", "last"}, {8, 0}, {0, 1}},
        {"Enter inside a word of the second row",
         [](Editor& e) {
             e.CaretAt(20, 0);
             SendKey(e.m, VK_RETURN);
         },
         {"alpha beta gamma del", "ta epsilon", "qwjyet sa", "last"}, {20, 0}, {0, 1}},
        {"Enter after a blank",
         [](Editor& e) {
             e.CaretAt(11, 0);
             SendKey(e.m, VK_RETURN);
         },
         {"alpha beta", "gamma delta epsilon", "qwjyet sa", "last"}, {11, 0}, {0, 1}},
    };
    for (const auto& ed : edits) {
        for (const bool trim : {false, true}) {
            SCOPED_TRACE(std::string(ed.name) + (trim ? ", trimming" : ""));
            Editor e(wwRightMargin, 600, 20, 200, trim);
            e.Load(text);
            ASSERT_EQ(e.Rows(), RuleRows(text, 20));
            ed.edit(e);
            EXPECT_EQ(e.Text(), ed.after);
            EXPECT_EQ(e.Caret(), ed.caretAfter);
            EXPECT_EQ(e.Rows(), RuleRows(ed.after, 20));
            for (int round = 0; round < 2; ++round) {
                e.m->Undo();
                EXPECT_EQ(e.Text(), text);
                EXPECT_EQ(e.Rows(), RuleRows(text, 20));
                EXPECT_EQ(e.Caret(), ed.before);
                EXPECT_EQ(FreshDiff(e), "");
                e.m->Redo();
                EXPECT_EQ(e.Text(), ed.after);
                EXPECT_EQ(e.Rows(), RuleRows(ed.after, 20));
                EXPECT_EQ(e.Caret(), ed.caretAfter);
                EXPECT_EQ(FreshDiff(e), "");
            }
        }
    }
}

// The last word of a line replaced through the replace dialog, once and for all, keeps the
// blank before it with wrap as without and with trimming on as off.
TEST(MemoWrapAgainstFresh, TheReplaceDialogKeepsTheBlankBeforeALinesLastWord)
{
    for (const bool all : {false, true}) {
        for (const TWordWrap wrap : {wwNone, wwRightMargin, wwClientWidth}) {
            for (const bool trim : {false, true}) {
                SCOPED_TRACE(std::string(all ? "replace all" : "replace") + ", wrap " + std::to_string(int(wrap)) +
                             (trim ? ", trimming" : ""));
                Editor e(wrap, 600, 20, 200, trim);
                e.Load({"first abc", "second abc  ", "third"});
                TExMemoFindReplaceDialog dlg(e.owner.get());
                dlg.SetExMemo(e.m);
                dlg.SetFindText("abc");
                dlg.SetReplaceText("x");
                ASSERT_TRUE(dlg.Execute());
                auto* rd = static_cast<TReplaceDialog*>(dlg.Dialog());
                rd->SetOptions(frDown);
                const TMessageBoxHook old = SetMessageBoxHook([](const TMessageBoxRequest&) { return int(mrOk); });
                if (all) {
                    rd->ReplaceAll();
                } else {
                    for (int i = 0; i < 3; ++i) rd->Replace();
                }
                SetMessageBoxHook(old);
                dlg.Dialog()->CloseDialog();
                const std::vector<std::string> text = e.Text();
                ASSERT_EQ(text.size(), 3u);
                EXPECT_EQ(text[0], "first x");
                // The second line's own blanks after the word go only where trimming is on.
                EXPECT_EQ(text[1].substr(0, 8), "second x");
                EXPECT_EQ(FreshDiff(e), "");
            }
        }
    }
}

// Searches from and past the rows an edit left cut short find where the text holds the
// words, up and down, and report the offset of the text (no line break between rows). The
// caret is put on its row as the store holds it, so that the search meets the pieces pending.
TEST(MemoWrapAgainstFresh, SearchesPastRowsCutShortFindTheText)
{
    const std::vector<std::string>& text = kKs;
    std::string k = text[1];
    k.insert(85, "h");
    const struct {
        const char* what;
        bool down, pos;
        TPoint from;  // column and row; row -1: the last row
        int col;      // on line 1
    } finds[] = {
        {"kkk", false, false, {2, -1}, 10000},
        {"kkk", false, true, {2, -1}, 10000},
        {"hkkk", false, false, {2, -1}, 85},
        {"kh", true, false, {0, 0}, 84},
        {"hk", true, false, {0, 0}, 85},
        {"kkh", true, true, {0, 0}, 83},
        {"kh", false, false, {0, 12}, 84},
        {"kkkk", true, false, {3, 0}, 0},
    };
    for (const auto& f : finds) {
        SCOPED_TRACE(std::string(f.what) + (f.down ? " down" : " up") + (f.pos ? ", offset" : ""));
        Editor e = LetterTypedIntoTheKs();
        e.m->SetCursor(f.from.X, f.from.Y < 0 ? e.m->Lines()->Count() - 1 : f.from.Y);
        EXPECT_TRUE(e.m->Lines()->HasShortPieces());
        const TFindOptions o = f.down ? TFindOptions(frDown) : TFindOptions(0);
        const int found = f.pos ? e.m->FindTextPos(f.what, o) : e.m->FindText(f.what, o);
        EXPECT_EQ(found, 5 + 2 + f.col);
        ASSERT_EQ(e.Text()[1], k);
        if (!f.pos) {
            EXPECT_EQ(e.Caret(), (TPoint{f.col, 1}));
            EXPECT_EQ(e.m->SelText(), f.what);
            EXPECT_EQ(FreshDiff(e), "");
        }
    }
}

// Every path that takes a selection across rows of a wrapped paragraph: the text, the
// clipboard, the caret and the rows are what the text says, undo gives the text and rows
// back, and the editor shows what a fresh one shows; without wrap the same text results.
TEST(MemoWrapAgainstFresh, EverySelectionPathAcrossRowsEditsTheText)
{
    const std::string para = Paragraph(60);
    const std::vector<std::string> text = {"first", para, "last line"};
    const int a = 13, b = 47;
    const std::string cut = para.substr(std::size_t(a), std::size_t(b - a));
    const struct {
        const char* name;
        std::function<void(Editor&)> edit;
        std::vector<std::string> after;
        TPoint caret;
        std::string clipboard;  // empty: not checked
    } paths[] = {
        {"Delete", [](Editor& e) { SendKey(e.m, VK_DELETE); }, {"first", para.substr(0, a) + para.substr(b), "last line"}, {a, 1}, {}},
        {"Backspace", [](Editor& e) { SendKey(e.m, VK_BACK); }, {"first", para.substr(0, a) + para.substr(b), "last line"}, {a, 1}, {}},
        {"Ctrl+X", [](Editor& e) { SendChar(e.m, 24); }, {"first", para.substr(0, a) + para.substr(b), "last line"}, {a, 1}, cut},
        {"Ctrl+C", [](Editor& e) { SendChar(e.m, 3); }, text, {a, 1}, cut},
        {"typed over", [](Editor& e) { SendChar(e.m, 'Z'); }, {"first", para.substr(0, a) + "Z" + para.substr(b), "last line"}, {a + 1, 1}, {}},
        {"SetSelText of two lines", [](Editor& e) { e.m->SetSelText("one\r\ntwo"); },
         {"first", para.substr(0, a) + "one", "two" + para.substr(b), "last line"}, {3, 2}, {}},
        {"dragged to the last line",
         [](Editor& e) {
             const TPoint r = e.m->StoredPos(2, 2);
             const TRect cell = e.m->CellRect(r.X - e.m->LeftCol(), r.Y - e.m->TopLine());
             e.m->DragDrop(e.m, cell.Left + 1, cell.Top + 2);
         },
         {"first", para.substr(0, a) + para.substr(b), "la" + cut + "st line"}, {2 + b - a, 2}, {}},
        {"dragged to the last line with Ctrl",
         [](Editor& e) {
             const TPoint r = e.m->StoredPos(2, 2);
             const TRect cell = e.m->CellRect(r.X - e.m->LeftCol(), r.Y - e.m->TopLine());
             SetSimulatedShiftState(ssCtrl);
             e.m->DragDrop(e.m, cell.Left + 1, cell.Top + 2);
             SetSimulatedShiftState(0);
         },
         {"first", para, "la" + cut + "st line"}, {2 + b - a, 2}, {}},
    };
    for (const auto& p : paths) {
        for (const TWordWrap wrap : {wwRightMargin, wwNone}) {
            SCOPED_TRACE(std::string(p.name) + ", wrap " + std::to_string(int(wrap)));
            Editor e(wrap, 600, 20, 400);
            e.Load(text);
            Clipboard()->Clear();
            e.Select({a, 1}, {b, 1});
            ASSERT_EQ(e.m->SelText(), cut);
            ASSERT_EQ(e.m->SelStart(), 5 + 2 + a);
            ASSERT_EQ(e.m->SelLength(), b - a);
            p.edit(e);
            EXPECT_EQ(e.Text(), p.after);
            if (wrap != wwNone) {
                EXPECT_EQ(e.Rows(), RuleRows(p.after, 20));
            }
            if (p.name != std::string("Ctrl+C") && p.name != std::string("SetSelText of two lines")) {
                EXPECT_EQ(e.Caret(), p.caret);
            }
            if (!p.clipboard.empty()) {
                EXPECT_EQ(Clipboard()->AsText(), p.clipboard);
            }
            EXPECT_EQ(FreshDiff(e), "");
            while (e.m->CanUndo()) e.m->Undo();
            EXPECT_EQ(e.Text(), text);
            if (wrap != wwNone) {
                EXPECT_EQ(e.Rows(), RuleRows(text, 20));
            }
            EXPECT_EQ(FreshDiff(e), "");
        }
    }
}

// A selection over three lines of wrapped paragraphs reads with a line break between lines of
// the text only, counts offsets so, and deletes what it reads.
TEST(MemoWrapAgainstFresh, ASelectionOverLinesReadsAndDeletesTheText)
{
    const std::vector<std::string> text = {Paragraph(12), Paragraph(15), Paragraph(9)};
    for (const TWordWrap wrap : {wwRightMargin, wwNone}) {
        SCOPED_TRACE(int(wrap));
        Editor e(wrap, 600, 20, 400);
        e.Load(text);
        e.Select({25, 0}, {22, 2});
        const std::string expect = text[0].substr(25) + "\r\n" + text[1] + "\r\n" + text[2].substr(0, 22);
        EXPECT_EQ(e.m->SelText(), expect);
        EXPECT_EQ(e.m->SelStart(), 25);
        EXPECT_EQ(e.m->SelLength(), int(expect.size()));
        e.m->DeleteSelection();
        EXPECT_EQ(e.Text(), (std::vector<std::string>{text[0].substr(0, 25) + text[2].substr(22)}));
        EXPECT_EQ(e.Caret(), (TPoint{25, 0}));
        EXPECT_EQ(FreshDiff(e), "");
        e.m->Undo();
        EXPECT_EQ(e.Text(), text);
        EXPECT_EQ(e.m->SelText(), expect);
        EXPECT_EQ(FreshDiff(e), "");
    }
}

// A selection from the caret after an edit to the end of the text, taken over rows left cut
// short: cut, copied, typed over or replaced, it is the text from the caret on, and undo gives
// the text back.
TEST(MemoWrapAgainstFresh, ASelectionOverRowsCutShortIsTheText)
{
    const std::vector<std::string>& text = kKs;
    std::string k = text[1];
    k.insert(85, "h");
    const std::string tail = k.substr(86) + "\r\n" + "last";
    const struct {
        const char* name;
        std::function<void(TExMemo&)> edit;
        std::vector<std::string> after;
    } paths[] = {
        {"Ctrl+C", [](TExMemo& m) { SendChar(&m, 3); }, {"first", k, "last"}},
        {"Ctrl+X", [](TExMemo& m) { SendChar(&m, 24); }, {"first", k.substr(0, 86)}},
        {"typed over", [](TExMemo& m) { SendChar(&m, 'z'); }, {"first", k.substr(0, 86) + "z"}},
        {"SetSelText", [](TExMemo& m) { m.SetSelText("a b"); }, {"first", k.substr(0, 86) + "a b"}},
        {"Delete", [](TExMemo& m) { SendKey(&m, VK_DELETE); }, {"first", k.substr(0, 86)}},
    };
    for (const auto& p : paths) {
        SCOPED_TRACE(p.name);
        Editor e = LetterTypedIntoTheKs();
        ASSERT_TRUE(e.m->Lines()->HasShortPieces());
        // From the caret to the end of the text, on the rows as the store holds them.
        e.m->SetSelection(e.m->CurX(), e.m->CurY(), 4, e.m->Lines()->Count() - 1);
        ASSERT_TRUE(e.m->Lines()->HasShortPieces());
        Clipboard()->Clear();
        EXPECT_EQ(e.m->SelText(), tail);
        EXPECT_EQ(e.m->SelStart(), 5 + 2 + 86);
        p.edit(*e.m);
        EXPECT_EQ(e.Text(), p.after);
        if (p.name == std::string("Ctrl+C") || p.name == std::string("Ctrl+X")) {
            EXPECT_EQ(Clipboard()->AsText(), tail);
        }
        EXPECT_EQ(FreshDiff(e), "");
        while (e.m->CanUndo()) e.m->Undo();
        EXPECT_EQ(e.Text(), text);
        EXPECT_EQ(FreshDiff(e), "");
    }
}

// Searches one after another through a paragraph cut into rows: a selection on the paragraph
// limits the next search to the text after it (down) or before it (up), as on a line of its
// own, so that each finds the next occurrence in the text, also where a row begins with it;
// a whole word at a row's start counts its blank at the end of the row before.
TEST(MemoWrapAgainstFresh, SearchesStepThroughAParagraphCutIntoRows)
{
    std::string para;
    for (int i = 0; i < 30; ++i) para += "abc ";
    para += "xabc abcx";
    for (const TWordWrap wrap : {wwRightMargin, wwNone}) {
        SCOPED_TRACE(int(wrap));
        Editor e(wrap, 600, 20, 300);
        e.Load({"head", para, "tail"});
        e.CaretAt(0, 0);
        for (int i = 0; i < 30; ++i) {
            const int found = e.m->FindText("abc", TFindOptions(int(frDown) | int(frWholeWord)));
            EXPECT_EQ(found, 4 + 2 + 4 * i) << i;
            EXPECT_EQ(e.Caret(), (TPoint{4 * i, 1})) << i;
        }
        EXPECT_EQ(e.m->FindText("abc", TFindOptions(int(frDown) | int(frWholeWord))), -1);
        e.CaretAt(2, 2);
        for (int i = 29; i >= 0; --i) {
            const int found = e.m->FindText("abc", TFindOptions(frWholeWord));
            EXPECT_EQ(found, 4 + 2 + 4 * i) << i;
        }
        // Without the whole-word rule the words glued to letters count too.
        e.CaretAt(2, 2);
        EXPECT_EQ(e.m->FindText("abc", TFindOptions(0)), 4 + 2 + 125);
        EXPECT_EQ(e.m->FindText("abc", TFindOptions(0)), 4 + 2 + 121);
        EXPECT_EQ(FreshDiff(e), "");
    }
}

// SelStart and SelLength written in a wrapped paragraph count the text's characters, with no
// line break between rows; the selection read back is that text.
TEST(MemoWrapAgainstFresh, SelStartAndSelLengthCountTheText)
{
    const std::string para = Paragraph(40);
    for (const TWordWrap wrap : {wwRightMargin, wwNone}) {
        SCOPED_TRACE(int(wrap));
        Editor e(wrap, 600, 20, 300);
        e.Load({"head", para, "tail"});
        for (const int at : {0, 19, 20, 21, 57, int(para.size())}) {
            for (const int len : {0, 1, 2, 4, 13, 40}) {
                // Ends inside the line break or at or past the text's end are other cases.
                const int end = 6 + at + len, total = 6 + int(para.size()) + 2 + 4;
                if (end == 6 + int(para.size()) + 1 || end >= total) continue;
                SCOPED_TRACE(std::to_string(at) + " " + std::to_string(len));
                // (SelStart keeps the length the selection had.)
                e.m->SetSelLength(0);
                e.m->SetSelStart(6 + at);
                e.m->SetSelLength(len);
                EXPECT_EQ(e.m->SelStart(), 6 + at);
                const std::string whole = "head\r\n" + para + "\r\ntail";
                EXPECT_EQ(e.m->SelText(), whole.substr(std::size_t(6 + at), std::size_t(len)));
                EXPECT_EQ(e.m->SelLength(), int(whole.substr(std::size_t(6 + at), std::size_t(len)).size()));
            }
        }
    }
}

// Joins and splits made while rows past the view are cut short, undone and redone: the text
// and the rows are those of a fresh editor each time.
TEST(MemoWrapAgainstFresh, UndoAndRedoWithRowsCutShortGiveTheRowsOfTheirText)
{
    const std::vector<std::string>& text = kKs;
    std::string k = text[1];
    k.insert(85, "h");
    const struct {
        const char* name;
        std::function<void(TExMemo&)> edit;
        std::vector<std::string> after;
    } edits[] = {
        {"Backspace at the start of the last line",
         [](TExMemo& m) {
             m.SetCursor(0, m.Lines()->Count() - 1);
             SendKey(&m, VK_BACK);
         },
         {"first", k + "last"}},
        {"Enter on the row after the letter",
         [](TExMemo& m) {
             m.SetCursor(7, 5);
             SendKey(&m, VK_RETURN);
         },
         {"first", k.substr(0, 87), k.substr(87), "last"}},
        {"Delete at the end of the first line",
         [](TExMemo& m) {
             m.SetCursor(5, 0);
             SendKey(&m, VK_DELETE);
         },
         {"first" + k, "last"}},
    };
    for (const auto& ed : edits) {
        SCOPED_TRACE(ed.name);
        Editor e = LetterTypedIntoTheKs();
        ASSERT_TRUE(e.m->Lines()->HasShortPieces());
        ed.edit(*e.m);
        EXPECT_EQ(e.Text(), ed.after);
        EXPECT_EQ(FreshDiff(e), "");
        EXPECT_EQ(e.Rows(), RuleRows(ed.after, 20));
        e.m->Undo();
        EXPECT_EQ(e.Text(), (std::vector<std::string>{"first", k, "last"}));
        EXPECT_EQ(FreshDiff(e), "");
        e.m->Undo();
        EXPECT_EQ(e.Text(), text);
        EXPECT_EQ(FreshDiff(e), "");
        EXPECT_EQ(e.Rows(), RuleRows(text, 20));
        e.m->Redo();
        e.m->Redo();
        EXPECT_EQ(e.Text(), ed.after);
        EXPECT_EQ(FreshDiff(e), "");
    }
}

// A rewrap after which every row fits in the view shows the text from its first row, the
// vertical bar hidden, and the caret where it was in the text.
TEST(MemoWrapAgainstFresh, ARewrapThatLetsEveryRowFitShowsTheTextFromItsTop)
{
    const std::vector<std::string> text = {"first", Paragraph(120), "last"};
    const struct {
        const char* name;
        TWordWrap wrap;
        std::function<void(TExMemo&)> change;
    } cases[] = {
        {"wider window", wwClientWidth, [](TExMemo& m) { m.SetBounds(0, 0, 1900, m.Height()); }},
        {"wider margin", wwRightMargin,
         [](TExMemo& m) {
             m.SetRightMargin(200);
             m.UpdateWrap();
         }},
        {"word wrap off", wwRightMargin, [](TExMemo& m) { m.SetWordWrap(wwNone); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Editor e(c.wrap, c.wrap == wwRightMargin ? 1900 : 300, 20, 300);
        e.Load(text);
        SendKey(e.m, VK_END, ssCtrl);
        ASSERT_GT(e.m->TopLine(), 5);
        const TPoint caret = e.Caret();
        c.change(*e.m);
        ASSERT_LT(e.m->Lines()->Count(), e.m->GetVisible(1));
        EXPECT_EQ(e.m->TopLine(), 0);
        EXPECT_EQ(e.Caret(), caret);
        EXPECT_EQ(e.Text(), text);
        ExpectViewOnText(e);
        if (c.wrap != wwNone && e.m->WordWrap() != wwNone) {
            EXPECT_EQ(e.Rows(), RuleRows(text, e.Width()));
        }
        EXPECT_EQ(FreshDiff(e), "");
    }
}

// Markers hold lines of the text: Enter on a later row of a wrapped paragraph moves the markers
// below its line down one line (its own stays on its first part), and Backspace that joins a
// line moves them up; the rows in between count for nothing.
TEST(MemoWrapAgainstFresh, MarkersMoveByLinesOfTheTextAsEnterAndBackspaceSplitAndJoin)
{
    const std::vector<std::string> text = {"first", Paragraph(30), "third", "fourth"};
    for (const TWordWrap wrap : {wwRightMargin, wwNone}) {
        SCOPED_TRACE(int(wrap));
        Editor e(wrap, 600, 20, 300);
        e.Load(text);
        e.m->AddMarker(1, 0, "para");
        e.m->AddMarker(3, 0, "fourth");
        const TExMarkers& markers = e.m->MarkerList()->Markers();
        // Inside a word on the paragraph's third row.
        const int at = int(text[1].find("ttttt")) + 2;
        e.CaretAt(at, 1);
        SendKey(e.m, VK_RETURN);
        EXPECT_TRUE(markers.MarkerAtLine(1));
        EXPECT_TRUE(markers.MarkerAtLine(4));
        EXPECT_FALSE(markers.MarkerAtLine(2));
        EXPECT_FALSE(markers.MarkerAtLine(3));
        EXPECT_EQ(e.Caret(), (TPoint{0, 2}));
        SendKey(e.m, VK_BACK);
        EXPECT_EQ(e.Text(), text);
        EXPECT_TRUE(markers.MarkerAtLine(1));
        EXPECT_TRUE(markers.MarkerAtLine(3));
        EXPECT_EQ(e.Caret(), (TPoint{at, 1}));
        EXPECT_EQ(FreshDiff(e), "");
    }
}
