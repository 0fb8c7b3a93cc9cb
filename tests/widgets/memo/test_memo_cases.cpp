// Editing cases worked out by hand: tabs in inserted text, selections anchored past a line's
// end that a trim took off, overwrite at the ends of wrapped rows and paragraphs, the caret kept
// in view after every kind of caret move, and Ctrl+Backspace. Every case is undone to its first
// text and redone to its last, and every place the editor keeps names a place in the text
// after each step.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MemoFixture.h"
#include "platform/system/Clipboard.h"

using namespace memo;
using namespace platform;
using memotest::Unwrapped;

namespace {

using Text = std::vector<std::string>;

std::string RTrim(std::string s)
{
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::string Show(const Text& t)
{
    std::string out;
    for (std::size_t i = 0; i < t.size(); ++i) out += (i ? "|" : "") + t[i];
    return out;
}

struct Editor {
    // margin 0: no word wrap; otherwise wrapped at the right margin.
    explicit Editor(int margin = 0, int width = 400, int height = 200, TScrollStyle bars = ssBoth, int tab = 4)
    {
        EnsurePlatform();
        owner = std::make_unique<TComponent>(nullptr);
        m = new TExMemo(owner.get());
        m->SetBounds(0, 0, width, height);
        m->HandleNeeded();
        m->SetScrollBars(bars);
        m->SetTabSize(tab);
        if (margin > 0) {
            m->SetRightMargin(margin);
            m->SetWordWrap(wwRightMargin);
        }
    }
    void Load(const Text& t)
    {
        m->Lines()->Clear();
        for (const std::string& l : t) m->Lines()->Add(l);
        m->ClearUndoList();
        m->SetCursor(0, 0);
        m->SetFocus();
        first = t;
    }
    Text Paras() const { return Unwrapped(*m); }
    TPoint Caret() const { return m->TextPos(m->CurX(), m->CurY()); }
    void CaretTo(int col, int para)
    {
        const TPoint p = m->StoredPos(col, para);
        m->SetCursor(p.X, p.Y);
    }
    TPoint At(int col, int row) const
    {
        const TRect c = m->CellRect(col, row);
        return {c.Left + 1, c.Top + 2};
    }
    void Press(int col, int row) { SendMouse(m, WM_LBUTTONDOWN, At(col, row).X, At(col, row).Y); }
    void Move(int col, int row) { SendMouse(m, WM_MOUSEMOVE, At(col, row).X, At(col, row).Y, ssLeft); }
    void Release(int col, int row) { SendMouse(m, WM_LBUTTONUP, At(col, row).X, At(col, row).Y); }
    void Click(int col, int row)
    {
        Press(col, row);
        Release(col, row);
    }
    void Type(const std::string& s)
    {
        for (char c : s) SendChar(m, c);
    }
    bool CaretInView()
    {
        return m->CurY() >= m->TopLine() && m->CurY() < m->TopLine() + m->GetVisible(1);
    }
    // Every place kept names a place in the text: the caret, the selection's ends (the search
    // starts at the caret).
    void ExpectValid(const std::string& what)
    {
        SCOPED_TRACE(what);
        const int n = m->Lines()->Count();
        ASSERT_GT(n, 0);
        ASSERT_GE(m->CurY(), 0);
        ASSERT_LT(m->CurY(), n);
        EXPECT_GE(m->CurX(), 0);
        EXPECT_LE(m->CurX(), m->Lines()->LineLength(m->CurY())) << "caret past its row's end";
        int sx, sy, ex, ey;
        m->GetSelection(sx, sy, ex, ey);
        ASSERT_GE(sy, 0);
        ASSERT_LT(sy, n);
        ASSERT_GE(ey, 0);
        ASSERT_LT(ey, n);
        EXPECT_GE(sx, 0);
        EXPECT_LE(sx, m->Lines()->LineLength(sy)) << "selection start past its row's end";
        EXPECT_LE(ex, m->Lines()->LineLength(ey)) << "selection end past its row's end";
        const TPoint c = Caret();
        EXPECT_LE(c.X, m->ParagraphLength(c.Y));
    }
    void ExpectBookmarksValid(const std::string& what)
    {
        for (int i = 0; i < 10; ++i) {
            const int b = m->GetBookmarks(i);
            EXPECT_TRUE(b == -1 || (b >= 0 && b < m->ParagraphCount()))
                << what << ": bookmark " << i << " at " << b << " of " << m->ParagraphCount() << " paragraphs";
        }
    }
    // The rows, and the caret as row and column.
    std::string Shown() const
    {
        std::string out;
        for (int i = 0; i < m->Lines()->Count(); ++i) out += (i ? "|" : "") + m->Lines()->Get(i);
        return "[" + out + "] caret " + std::to_string(m->CurX()) + "," + std::to_string(m->CurY());
    }
    void Select(int c1, int p1, int c2, int p2)
    {
        const TPoint a = m->StoredPos(c1, p1), b = m->StoredPos(c2, p2);
        m->SetSelection(a.X, a.Y, b.X, b.Y);
    }
    // The same text, but for blanks the caret padded at the end of its own paragraph (either
    // text's caret paragraph is compared without its trailing blanks).
    static bool Same(const Text& a, int caretA, const Text& b, int caretB)
    {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            const bool caret = int(i) == caretA || int(i) == caretB;
            if (caret ? RTrim(a[i]) != RTrim(b[i]) : a[i] != b[i]) return false;
        }
        return true;
    }
    // Undo everything: the first text; redo everything: the last (the text with every edit).
    // With eachStep, every kept place is checked after each undo and each redo.
    void UndoAllRedoAll(const std::string& what, bool eachStep = true)
    {
        SCOPED_TRACE(what);
        while (m->CanRedo()) m->Redo();
        const Text last = Paras();
        const int lastCaret = Caret().Y;
        int n = 0;
        while (m->CanUndo() && n < 500) {
            m->Undo();
            ++n;
            if (eachStep) ExpectValid("undo " + std::to_string(n) + ": " + Shown());
        }
        EXPECT_TRUE(Same(Paras(), Caret().Y, first, -1)) << "undo all: " << Show(Paras()) << "\n first: " << Show(first);
        n = 0;
        while (m->CanRedo() && n < 500) {
            m->Redo();
            ++n;
            if (eachStep) ExpectValid("redo " + std::to_string(n) + ": " + Shown());
        }
        EXPECT_TRUE(Same(Paras(), Caret().Y, last, lastCaret)) << "redo all: " << Show(Paras()) << "\n last: " << Show(last);
    }

    std::unique_ptr<TComponent> owner;
    TExMemo* m = nullptr;
    Text first;
};

// ---- tabs in inserted text

enum Path { kInsertText, kSelText, kPaste, kCtrlV, kTabKey };
const char* PathName(Path p)
{
    switch (p) {
    case kInsertText: return "InsertText";
    case kSelText: return "SetSelText";
    case kPaste: return "PasteFromClipBoard";
    case kCtrlV: return "Ctrl+V";
    default: return "Tab key";
    }
}

struct TabCase {
    const char* name;
    Text text;
    TPoint at;       // caret before, in text coordinates (column, paragraph); X -1: row-padded below
    int margin;      // 0: no wrap
    int tab;
    bool smart;
    Path path;
    std::string s;
    Text after;
    TPoint caret;    // after the insertion (a paste with wrap: where it began)
    TPoint redone;   // the caret after undo all and redo all
};

}  // namespace

TEST(MemoCases, TabsInInsertedTextAreCountedAsTheStoreHoldsThem)
{
    const Text ad = {"abc def", "ghi"};
    const std::string xy = "x\ty";
    const Text xyAfter = {"abcx    y def", "ghi"};
    const std::vector<TabCase> cases = {
        {"issue: InsertText", ad, {3, 0}, 0, 4, false, kInsertText, xy, xyAfter, {9, 0}, {9, 0}},
        {"SetSelText", ad, {3, 0}, 0, 4, false, kSelText, xy, xyAfter, {9, 0}, {9, 0}},
        {"Ctrl+V", ad, {3, 0}, 0, 4, false, kCtrlV, xy, xyAfter, {9, 0}, {9, 0}},
        {"PasteFromClipBoard", ad, {3, 0}, 0, 4, false, kPaste, xy, xyAfter, {9, 0}, {9, 0}},
        {"wrap: InsertText", ad, {3, 0}, 10, 4, false, kInsertText, xy, xyAfter, {9, 0}, {9, 0}},
        {"wrap: SetSelText", ad, {3, 0}, 10, 4, false, kSelText, xy, xyAfter, {9, 0}, {9, 0}},
        {"wrap: Ctrl+V", ad, {3, 0}, 10, 4, false, kCtrlV, xy, xyAfter, {3, 0}, {9, 0}},
        {"tab size 2", ad, {3, 0}, 0, 2, false, kInsertText, xy, {"abcx  y def", "ghi"}, {7, 0}, {7, 0}},
        {"tab size 8, wrap", ad, {3, 0}, 10, 8, false, kSelText, xy, {"abcx        y def", "ghi"}, {13, 0}, {13, 0}},
        {"two tabs and a line break", ad, {3, 0}, 0, 4, false, kInsertText, "\tp\r\nq\tr",
         {"abc    p", "q    r def", "ghi"}, {6, 1}, {6, 1}},
        {"two tabs and a line break, wrap, Ctrl+V", ad, {3, 0}, 10, 4, false, kCtrlV, "\tp\r\nq\tr",
         {"abc    p", "q    r def", "ghi"}, {3, 0}, {6, 1}},
        {"a tab first in a paragraph, pasted", ad, {0, 1}, 0, 4, false, kPaste, "\t", {"abc def", "    ghi"}, {4, 1}, {4, 1}},
        {"smart tabs on: a pasted tab is still blanks", ad, {3, 0}, 0, 4, true, kCtrlV, xy, xyAfter, {9, 0}, {9, 0}},
        {"smart tabs on, wrap: SetSelText", ad, {3, 0}, 12, 4, true, kSelText, xy, xyAfter, {9, 0}, {9, 0}},
        {"smart Tab key to the next word above", {"x", "alpha   beta", ""}, {0, 2}, 0, 4, true, kTabKey, "",
         {"x", "alpha   beta", "        "}, {8, 2}, {8, 2}},
        {"smart Tab key, the line above wrapped, caret padded", {"x", "aaaa bbbb cccc dddd", ""}, {-1, 2}, 12, 4, true,
         kTabKey, "", {"x", "aaaa bbbb cccc dddd", std::string(15, ' ')}, {15, 2}, {15, 2}},
        {"smart Tab key, no wrap, caret padded", {"x", "aaaa bbbb cccc dddd", ""}, {-1, 2}, 0, 4, true, kTabKey, "",
         {"x", "aaaa bbbb cccc dddd", std::string(15, ' ')}, {15, 2}, {15, 2}},
    };
    for (const TabCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " (" + PathName(c.path) + ")");
        Editor e(c.margin, 400, 200, ssBoth, c.tab);
        e.m->SmartTabs = c.smart;
        e.Load(c.text);
        if (c.at.X >= 0)
            e.CaretTo(c.at.X, c.at.Y);
        else
            e.m->SetCursor(12, e.m->StoredPos(0, c.at.Y).Y);  // column 12 of an empty paragraph
        const TPoint before = e.Caret();
        switch (c.path) {
        case kInsertText: e.m->InsertText(c.s); break;
        case kSelText: e.m->SetSelText(c.s); break;
        case kPaste:
            Clipboard()->SetAsText(c.s);
            e.m->PasteFromClipBoard();
            break;
        case kCtrlV:
            Clipboard()->SetAsText(c.s);
            SendKey(e.m, 'V', ssCtrl);
            break;
        case kTabKey: SendKey(e.m, VK_TAB); break;
        }
        e.ExpectValid("inserted");
        EXPECT_EQ(Show(e.Paras()), Show(c.after));
        EXPECT_EQ(e.Caret(), c.caret);
        if (c.margin > 0 && (c.path == kInsertText || c.path == kSelText)) {
            // With wrap the inserted text, as stored, is selected.
            std::string stored = c.s;
            for (std::size_t p; (p = stored.find('\t')) != std::string::npos;) stored.replace(p, 1, std::string(std::size_t(c.tab), ' '));
            EXPECT_EQ(e.m->SelText(), stored);
        }
        // One undo takes the insertion out and puts the caret where it began.
        e.m->Undo();
        e.ExpectValid("undone");
        EXPECT_TRUE(Editor::Same(e.Paras(), e.Caret().Y, c.text, -1)) << Show(e.Paras());
        EXPECT_EQ(e.Caret(), before);
        e.m->Redo();
        e.ExpectValid("redone");
        EXPECT_EQ(Show(e.Paras()), Show(c.after));
        EXPECT_EQ(e.Caret(), c.redone);
        e.UndoAllRedoAll("all");
        EXPECT_EQ(Show(e.Paras()), Show(c.after));
    }
}

// ---- a selection anchored past a line's end that a trim took off

namespace {

struct AnchorCase {
    const char* name;
    Text text;
    std::function<void(Editor&)> select;
    std::string selected;
    std::string typed;
    Text after;
    TPoint caret;
};

}  // namespace

TEST(MemoCases, ASelectionAnchoredPastATrimmedLineEndStaysInTheText)
{
    const Text three = {"first line here", "", "abc def ghi"};
    const std::vector<AnchorCase> cases = {
        {"issue: press at column 16, drag to the third line's start", three,
         [](Editor& e) {
             e.Press(16, 0);
             e.Move(0, 2);
             e.Release(0, 2);
         },
         "\r\n\r\n", "g", {"first line heregabc def ghi"}, {16, 0}},
        {"press past the third line's end, drag up into the first", three,
         [](Editor& e) {
             e.Press(16, 2);
             e.Move(3, 0);
             e.Release(3, 0);
         },
         "st line here\r\n\r\nabc def ghi", "g", {"firg"}, {4, 0}},
        {"a padded caret, then Shift+Down", {"short", "second line", "third"},
         [](Editor& e) {
             e.Click(20, 0);
             SendKey(e.m, VK_DOWN, ssShift);
         },
         "\r\nsecond line" + std::string(9, ' '), "x", {"shortx", "third"}, {6, 0}},
        {"a padded caret, Shift+Down twice, Shift+Up", {"short", "second line", "third"},
         [](Editor& e) {
             e.Click(20, 0);
             SendKey(e.m, VK_DOWN, ssShift);
             SendKey(e.m, VK_DOWN, ssShift);
             SendKey(e.m, VK_UP, ssShift);
         },
         "\r\nsecond line" + std::string(9, ' '), "x", {"shortx", "third"}, {6, 0}},
        {"press past the end of an empty line, drag down", {"abc", "", "defgh"},
         [](Editor& e) {
             e.Press(6, 1);
             e.Move(2, 2);
             e.Release(2, 2);
         },
         "\r\nde", "Z", {"abc", "Zfgh"}, {1, 1}},
    };
    for (const bool trim : {false, true}) {
        for (const AnchorCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (trim ? ", trimming" : ""));
            Editor e;
            e.m->TrimTrailingSpaces = trim;
            e.Load(c.text);
            c.select(e);
            e.ExpectValid("selected");
            EXPECT_EQ(e.m->SelText(), c.selected);
            e.Type(c.typed);
            e.ExpectValid("typed");
            EXPECT_EQ(Show(e.Paras()), Show(c.after));
            EXPECT_EQ(e.Caret(), c.caret);
            e.UndoAllRedoAll("all");
        }
    }
}

// Every press and release over a small grid of cells, past the lines' ends too, then a letter
// typed over the selection: the anchor left on a line the caret left (and trimmed) stands at
// that line's end. The expected text is worked out on the lines as strings.
TEST(MemoCases, PressAndReleaseOverAGridThenTyping)
{
    const Text text = {"first line here", "", "abc def ghi"};
    const int cols[] = {0, 3, 15, 16, 18};
    auto pad = [](std::string s, int n) {
        if (int(s.size()) < n) s.resize(std::size_t(n), ' ');
        return s;
    };
    int failed = 0, tried = 0;
    for (const bool trim : {false, true}) {
        Editor e;
        e.m->TrimTrailingSpaces = trim;
        for (int pr = 0; pr < 3; ++pr)
            for (int pc : cols)
                for (int rr = 0; rr < 3; ++rr)
                    for (int rc : cols) {
                        const std::string name = "press " + std::to_string(pc) + "," + std::to_string(pr) + " release " +
                                                 std::to_string(rc) + "," + std::to_string(rr) + (trim ? ", trimming" : "");
                        SCOPED_TRACE(name);
                        // The model: the press's line is padded while the caret is on it and
                        // trimmed back when it leaves; the anchor then stands at most at its end.
                        Text lines = text;
                        TPoint a{pc, pr}, k{rc, rr};
                        if (pr == rr) {
                            lines[pr] = pad(lines[pr], std::max(pc, rc));
                        } else {
                            a.X = std::min(pc, int(text[pr].size()));
                            lines[rr] = pad(lines[rr], rc);
                        }
                        TPoint s = a, t = k;
                        if (t.Y < s.Y || (t.Y == s.Y && t.X < s.X)) std::swap(s, t);
                        std::string joined = pad(lines[s.Y], s.X).substr(0, std::size_t(s.X)) + lines[t.Y].substr(std::size_t(t.X));
                        joined.insert(std::size_t(s.X), "g");
                        Text want;
                        for (int i = 0; i < 3; ++i) {
                            if (i == s.Y) want.push_back(joined);
                            else if (i < s.Y || i > t.Y) want.push_back(lines[i]);
                        }
                        e.Load(text);
                        e.Press(pc, pr);
                        e.Move(rc, rr);
                        e.Release(rc, rr);
                        e.ExpectValid("selected");
                        SendChar(e.m, 'g');
                        e.ExpectValid("typed");
                        const Text got = e.Paras();
                        const bool ok = Editor::Same(got, e.Caret().Y, want, s.Y) && e.Caret() == TPoint{s.X + 1, s.Y};
                        EXPECT_TRUE(ok) << Show(got) << " caret " << e.Caret().X << "," << e.Caret().Y << "\n want "
                                        << Show(want) << " caret " << s.X + 1 << "," << s.Y;
                        // Each undo and redo step: RedoOfADeletionThatTrimmedLeavesTheCaretInTheText.
                        e.UndoAllRedoAll("all", false);
                        failed += !ok;
                        ++tried;
                    }
    }
    EXPECT_EQ(failed, 0) << "of " << tried;
}

// ---- overwrite at wrapped rows' ends and at paragraph ends

namespace {

struct OverCase {
    const char* name;
    Text text;
    int margin;
    TPoint at;
    std::string keys;  // '\t' for the Tab key
    Text after;
    TPoint caret;
};

}  // namespace

TEST(MemoCases, OverwriteCountsColumnsInTheParagraph)
{
    const std::string h30(30, 'h');
    const std::vector<OverCase> cases = {
        {"issue: 30 h wrapped at 12, XYZ at column 10", {h30}, 12, {10, 0}, "XYZ",
         {std::string(10, 'h') + "XYZ" + std::string(17, 'h')}, {13, 0}},
        {"30 h without wrap", {h30}, 0, {10, 0}, "XYZ", {std::string(10, 'h') + "XYZ" + std::string(17, 'h')}, {13, 0}},
        {"over the blank that ends a row", {"aaaa bbbb cccc dddd"}, 12, {9, 0}, "XY", {"aaaa bbbbXYccc dddd"}, {11, 0}},
        {"at the start of the second row", {"aaaa bbbb cccc dddd"}, 12, {10, 0}, "XY", {"aaaa bbbb XYcc dddd"}, {12, 0}},
        {"past a paragraph's end it types on", {"abc", "next"}, 0, {2, 0}, "XYZ", {"abXYZ", "next"}, {5, 0}},
        {"past a wrapped paragraph's end", {"aaaa bbbb cccc dd", "next"}, 12, {16, 0}, "XYZ",
         {"aaaa bbbb cccc dXYZ", "next"}, {19, 0}},
        {"a tab inside the paragraph moves on in it", {h30}, 12, {10, 0}, "\t", {h30}, {14, 0}},
        {"a tab near a paragraph's end pads it", {"abc", "next"}, 0, {2, 0}, "\t", {"abc   ", "next"}, {6, 0}},
        {"a tab near a wrapped paragraph's end", {h30}, 12, {28, 0}, "\t", {h30 + "  "}, {32, 0}},
    };
    for (const OverCase& c : cases) {
        SCOPED_TRACE(c.name);
        Editor e(c.margin);
        e.Load(c.text);
        e.CaretTo(c.at.X, c.at.Y);
        SendKey(e.m, VK_INSERT);
        ASSERT_TRUE(e.m->Overwrite());
        for (char k : c.keys) {
            if (k == '\t')
                SendKey(e.m, VK_TAB);
            else
                SendChar(e.m, k);
            e.ExpectValid(std::string("key ") + k);
        }
        EXPECT_EQ(Show(e.Paras()), Show(c.after));
        EXPECT_EQ(e.Caret(), c.caret);
        e.UndoAllRedoAll("all");
    }
}

// ---- the caret kept in view

// Issue: six wrapped lines, 368 x 160, no scroll bars; a click past the end of the last
// visible row (the second of paragraph 4) pads the paragraph past the wrap width, which then
// takes a third row: the view follows the caret there.
TEST(MemoCases, AClickPastAWrappedParagraphsLastVisibleRowKeepsTheCaretInView)
{
    const Text six(6, "aaaa bbbb cccc dddd eeee ffff z");
    for (const TScrollStyle bars : {ssNone, ssBoth}) {
        for (int col = 16; col <= 24; ++col) {
            SCOPED_TRACE("column " + std::to_string(col) + (bars == ssNone ? ", no bars" : ", bars"));
            Editor e(17, 368, 160, bars);
            e.Load(six);
            // Paragraphs of two rows: "aaaa bbbb cccc " and "dddd eeee ffff z".
            ASSERT_EQ(e.m->Lines()->Count(), 12);
            ASSERT_EQ(e.m->Lines()->Get(9), "dddd eeee ffff z");
            const int rows = e.m->GetVisible(1);
            if (rows != 10) GTEST_SKIP() << "the font gives " << rows << " rows, not 10";
            e.Click(col, 9);
            e.ExpectValid("clicked");
            EXPECT_EQ(e.Caret(), (TPoint{15 + col, 4}));
            EXPECT_EQ(e.Paras()[4], six[4] + std::string(std::size_t(col - 16), ' '));
            EXPECT_TRUE(e.CaretInView()) << "caret row " << e.m->CurY() << ", top " << e.m->TopLine() << ", rows " << rows;
            e.UndoAllRedoAll("all");
        }
    }
}

namespace {

struct MoveCase {
    const char* name;
    std::function<void(Editor&)> move;
};

}  // namespace

// Every kind of caret move, with wrap and without, scroll bars on and off: the caret's row is
// in view after it, and every kept place is valid.
TEST(MemoCases, EveryKindOfCaretMoveKeepsTheCaretInView)
{
    Text text;
    for (int i = 0; i < 40; ++i) text.push_back("line " + std::to_string(i) + " aaaa bbbb cccc dddd");
    text[33] = "needle here and there";
    const std::vector<MoveCase> moves = {
        {"Ctrl+End", [](Editor& e) { SendKey(e.m, VK_END, ssCtrl); }},
        {"Ctrl+End, Ctrl+Home", [](Editor& e) {
             SendKey(e.m, VK_END, ssCtrl);
             SendKey(e.m, VK_HOME, ssCtrl);
         }},
        {"Down thirty times", [](Editor& e) {
             for (int i = 0; i < 30; ++i) SendKey(e.m, VK_DOWN);
         }},
        {"Page Down twice", [](Editor& e) {
             SendKey(e.m, VK_NEXT);
             SendKey(e.m, VK_NEXT);
         }},
        {"Shift+Page Down", [](Editor& e) { SendKey(e.m, VK_NEXT, ssShift); }},
        {"a click past the last visible row's end", [](Editor& e) {
             const int row = e.m->GetVisible(1) - 1;
             e.Click(30, row);
         }},
        {"a click past the end, then Down", [](Editor& e) {
             e.Click(30, e.m->GetVisible(1) - 1);
             SendKey(e.m, VK_DOWN);
         }},
        {"a drag below the view", [](Editor& e) {
             e.Press(2, 1);
             e.Move(25, e.m->GetVisible(1) + 1);
             e.Release(25, e.m->GetVisible(1) + 1);
         }},
        {"search down", [](Editor& e) { ASSERT_GE(e.m->FindText("needle", TFindOptions(frDown)), 0); }},
        {"search up from the end", [](Editor& e) {
             SendKey(e.m, VK_END, ssCtrl);
             ASSERT_GE(e.m->FindText("needle", TFindOptions(0)), 0);
         }},
        {"paste of many lines at the last visible row", [](Editor& e) {
             std::string s;
             for (int i = 0; i < 25; ++i) s += "pasted line " + std::to_string(i) + "\r\n";
             Clipboard()->SetAsText(s);
             const int row = e.m->GetVisible(1) - 1;
             e.m->SetCursor(0, row);
             SendKey(e.m, 'V', ssCtrl);
         }},
        {"typing words at the last visible row's end", [](Editor& e) {
             const int row = e.m->GetVisible(1) - 1;
             e.m->SetCursor(e.m->Lines()->LineLength(row), row);
             e.Type(" more words typed here and there to fill rows");
         }},
        {"Enter at the last visible row", [](Editor& e) {
             const int row = e.m->GetVisible(1) - 1;
             e.m->SetCursor(2, row);
             SendKey(e.m, VK_RETURN);
             SendKey(e.m, VK_RETURN);
         }},
        {"SetCursor far below", [](Editor& e) { e.m->SetCursor(3, e.m->Lines()->Count() - 2); }},
        {"undo of text far below", [](Editor& e) {
             SendKey(e.m, VK_END, ssCtrl);
             e.Type("tail");
             SendKey(e.m, VK_HOME, ssCtrl);
             e.m->Undo();
         }},
        {"Ctrl+Backspace at the last visible row's start", [](Editor& e) {
             const int row = e.m->GetVisible(1);
             e.m->SetCursor(0, row - 1);
             SendKey(e.m, VK_DOWN);
             SendKey(e.m, VK_BACK, ssCtrl);
         }},
    };
    for (const int margin : {0, 14}) {
        for (const TScrollStyle bars : {ssNone, ssBoth, ssVertical}) {
            for (const MoveCase& mv : moves) {
                SCOPED_TRACE(std::string(mv.name) + (margin ? ", wrap" : "") + ", bars " + std::to_string(int(bars)));
                Editor e(margin, 360, 160, bars);
                e.Load(text);
                mv.move(e);
                e.ExpectValid("moved");
                EXPECT_TRUE(e.CaretInView()) << "caret row " << e.m->CurY() << ", top " << e.m->TopLine() << ", rows "
                                             << e.m->GetVisible(1);
                e.UndoAllRedoAll("all");
            }
        }
    }
}

// ---- Ctrl+Backspace

namespace {

struct WordCase {
    const char* name;
    Text text;
    int margin;
    TPoint at;
    Text after;
    TPoint caret;
};

}  // namespace

TEST(MemoCases, CtrlBackspaceDeletesTheWordLeftInTheParagraph)
{
    const Text abcd = {"aaaa bbbb cccc dddd", "next"};
    const std::vector<WordCase> cases = {
        {"inside a word, without wrap", abcd, 0, {12, 0}, {"aaaa bbbb cc dddd", "next"}, {10, 0}},
        {"inside a word of the second row", abcd, 12, {12, 0}, {"aaaa bbbb cc dddd", "next"}, {10, 0}},
        {"at the paragraph's end", abcd, 12, {19, 0}, {"aaaa bbbb cccc ", "next"}, {15, 0}},
        {"one word", {"one two"}, 0, {7, 0}, {"one "}, {4, 0}},
        {"a long word cut hard", {std::string(30, 'h') + " x"}, 12, {30, 0}, {" x"}, {0, 0}},
    };
    for (const WordCase& c : cases) {
        SCOPED_TRACE(c.name);
        Editor e(c.margin);
        e.Load(c.text);
        e.CaretTo(c.at.X, c.at.Y);
        SendKey(e.m, VK_BACK, ssCtrl);
        e.ExpectValid("deleted");
        EXPECT_EQ(Show(e.Paras()), Show(c.after));
        EXPECT_EQ(e.Caret(), c.caret);
        e.m->Undo();
        EXPECT_EQ(Show(e.Paras()), Show(c.text));
        e.m->Redo();
        EXPECT_EQ(Show(e.Paras()), Show(c.after));
        e.UndoAllRedoAll("all");
    }
    // At every column of a wrapped paragraph, whatever its rows: what an editor without wrap does.
    for (int col = 1; col <= 19; ++col) {
        SCOPED_TRACE("column " + std::to_string(col));
        Text got[2];
        TPoint caret[2];
        for (const int margin : {0, 12}) {
            Editor e(margin);
            e.Load(abcd);
            e.CaretTo(col, 0);
            SendKey(e.m, VK_BACK, ssCtrl);
            e.ExpectValid("deleted");
            got[margin != 0] = e.Paras();
            caret[margin != 0] = e.Caret();
            e.UndoAllRedoAll("all");
        }
        EXPECT_EQ(Show(got[1]), Show(got[0]));
        EXPECT_EQ(caret[1], caret[0]);
    }
}

// ---- kept places over every change of the rows

// A sequence of changes (pad, trim, tab expansion, wrap on and off, join, split), each checked
// for the places kept: caret and selection ends.
namespace {

void KeptPlacesSequence(bool eachUndoStep)
{
    for (const bool trim : {false, true}) {
        SCOPED_TRACE(trim ? "trimming" : "not trimming");
        Editor e;
        e.m->TrimTrailingSpaces = trim;
        e.Load({"alpha beta gamma delta epsilon", "", "zeta eta theta", "iota kappa lambda mu nu xi omicron"});
        const std::vector<std::pair<const char*, std::function<void()>>> steps = {
            {"pad: a click past the end of line 1", [&] { e.Click(25, 1); }},
            {"trim: Shift+Down leaves it", [&] { SendKey(e.m, VK_DOWN, ssShift); }},
            {"wrap on", [&] {
                 e.m->SetRightMargin(12);
                 e.m->SetWordWrap(wwRightMargin);
             }},
            {"tab expansion", [&] { e.m->InsertText("\tq\t"); }},
            {"a press past a row's end", [&] { e.Click(15, 0); }},
            {"a drag across rows", [&] {
                 e.Press(14, 1);
                 e.Move(11, 4);
                 e.Release(11, 4);
             }},
            {"split", [&] { SendKey(e.m, VK_RETURN); }},
            {"join", [&] { SendKey(e.m, VK_BACK); }},
            {"wrap off", [&] { e.m->SetWordWrap(wwNone); }},
            {"Ctrl+End, Shift+Up", [&] {
                 SendKey(e.m, VK_END, ssCtrl);
                 SendKey(e.m, VK_UP, ssShift);
             }},
            {"wrap on again", [&] { e.m->SetWordWrap(wwRightMargin); }},
            {"typed over the selection", [&] { e.Type("T"); }},
            {"trimming switched", [&] { e.m->TrimTrailingSpaces = !e.m->TrimTrailingSpaces; }},
            {"Ctrl+Home", [&] { SendKey(e.m, VK_HOME, ssCtrl); }},
        };
        for (const auto& s : steps) {
            s.second();
            e.ExpectValid(std::string(s.first) + ": " + e.Shown());
            if (std::getenv("MEMO_CASES_TRACE")) std::fprintf(stderr, "%s: %s\n", s.first, e.Shown().c_str());
            EXPECT_TRUE(e.CaretInView()) << s.first;
        }
        e.UndoAllRedoAll("all", eachUndoStep);
    }
}

}  // namespace

TEST(MemoCases, KeptPlacesStayValidOverEveryChange)
{
    KeptPlacesSequence(false);
}

// Bookmarks hold paragraphs: a paragraph a change takes away leaves no bookmark past the last
// paragraph.
TEST(MemoCasesAfterChanges, ABookmarkNamesAParagraphAfterAJoinOrADeletion)
{
    const struct {
        const char* name;
        std::function<void(Editor&)> change;
        Text after;
    } cases[] = {
        {"a selection to the text's end deleted",
         [](Editor& e) {
             e.Select(3, 1, 5, 2);
             e.m->DeleteSelection();
         },
         {"one", "two"}},
        {"Backspace joins the last paragraph",
         [](Editor& e) {
             e.CaretTo(0, 2);
             SendKey(e.m, VK_BACK);
         },
         {"one", "twothree"}},
        {"a selection replaced by inserted text with a tab",
         [](Editor& e) {
             e.Select(1, 0, 2, 2);
             e.m->InsertText("\t");
         },
         {"o    ree"}},
    };
    for (const auto& c : cases) {
        for (const int margin : {0, 4}) {
            SCOPED_TRACE(std::string(c.name) + (margin ? ", wrap" : ""));
            Editor e(margin);
            e.Load({"one", "two", "three"});
            e.m->SetBookmarks(0, 2);
            e.m->SetBookmarks(1, 1);
            c.change(e);
            EXPECT_EQ(Show(e.Paras()), Show(c.after));
            e.ExpectValid("changed");
            e.ExpectBookmarksValid("changed");
            e.UndoAllRedoAll("all");
            e.ExpectBookmarksValid("undone and redone");
        }
    }
}

// With trailing blanks trimmed, a selection of padded blanks deleted and a letter typed: the
// redo of the deletion leaves the caret where the text is (the line padded to it, or the
// caret at its end), not past the end the trim cut off.
TEST(MemoCasesAfterChanges, RedoOfADeletionThatTrimmedLeavesTheCaretInTheText)
{
    Editor e;
    e.m->TrimTrailingSpaces = true;
    e.Load({"first line here", "", "abc def ghi"});
    e.Press(16, 0);
    e.Move(18, 0);
    e.Release(18, 0);
    EXPECT_EQ(e.m->SelText(), "  ");
    SendChar(e.m, 'g');
    EXPECT_EQ(Show(e.Paras()), "first line here g||abc def ghi");
    e.m->Undo();
    e.m->Undo();
    EXPECT_EQ(RTrim(e.Paras()[0]), "first line here");
    e.m->Redo();
    EXPECT_EQ(RTrim(e.Paras()[0]), "first line here");
    e.ExpectValid("the deletion redone");
    e.m->Redo();
    EXPECT_EQ(Show(e.Paras()), "first line here g||abc def ghi");
}

// The sequence of KeptPlacesStayValidOverEveryChange, with the kept places checked after each
// undo and each redo too.
TEST(MemoCasesAfterChanges, KeptPlacesStayValidOverEachUndoAndRedoStep)
{
    KeptPlacesSequence(true);
}

namespace {

// From the end of "ab", "cdef" Shift+Up selects up to column 4 of "ab", padded by the caret.
void SelectUpToAPaddedCaret(Editor& e, bool trim)
{
    e.m->TrimTrailingSpaces = trim;
    e.Load({"ab", "cdef"});
    SendKey(e.m, VK_END, ssCtrl);
    SendKey(e.m, VK_UP, ssShift);
    EXPECT_EQ(e.m->SelText(), "\r\ncdef");
}

}  // namespace

// The caret padded a line and Shift+Up selected up to it from the text's end; a letter typed
// over the selection; undo both, redo the deletion: the caret names a place in the text.
TEST(MemoCasesAfterChanges, RedoOfADeletionFromAPaddedCaretLeavesTheCaretInTheText)
{
    for (const bool trim : {false, true}) {
        SCOPED_TRACE(trim ? "trimming" : "not trimming");
        Editor e;
        SelectUpToAPaddedCaret(e, trim);
        e.Type("T");
        EXPECT_EQ(Show(e.Paras()), "ab  T");
        e.m->Undo();
        e.m->Undo();
        EXPECT_EQ(RTrim(e.Paras()[0]) + "|" + e.Paras()[1], "ab|cdef");
        e.m->Redo();
        e.ExpectValid("the deletion redone: " + e.Shown());
        EXPECT_EQ(RTrim(Show(e.Paras())), "ab");
        e.m->Redo();
        EXPECT_EQ(Show(e.Paras()), "ab  T");
    }
}

// The same selection deleted with trailing blanks trimmed: the caret after the deletion.
TEST(MemoCasesAfterChanges, ADeletionFromAPaddedCaretWithTrimmingLeavesTheCaretInTheText)
{
    for (const bool key : {false, true}) {
        SCOPED_TRACE(key ? "Delete key" : "DeleteSelection");
        Editor e;
        SelectUpToAPaddedCaret(e, true);
        if (key)
            SendKey(e.m, VK_DELETE);
        else
            e.m->DeleteSelection();
        e.ExpectValid("deleted: " + e.Shown());
        EXPECT_EQ(RTrim(Show(e.Paras())), "ab");
        e.UndoAllRedoAll("all", false);
    }
}

// ---- the caret across a wrapped row's end

// "ab cd ef gh ij" wrapped at 6 is the rows "ab ", "cd ", "ef ", "gh ij". A row's end and
// the next row's start are one place of the text: Right goes from the one to the other, and
// on, as Left comes back; with Shift the selection follows the caret over the rows.
TEST(MemoCases, RightCrossesAWrappedRowsEndAsLeftComesBack)
{
    // The caret (column, row) after each Right from the start, and its place in the text.
    const std::vector<TPoint> rights = {{1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {0, 2}, {1, 2},
                                        {2, 2}, {3, 2}, {0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}};
    const std::vector<int> places = {1, 2, 3, 3, 4, 5, 6, 6, 7, 8, 9, 9, 10, 11, 12, 13, 14};
    for (const TShiftState shift : {TShiftState(0), TShiftState(ssShift)}) {
        SCOPED_TRACE(shift ? "Shift" : "bare");
        Editor e(6);
        e.Load({"ab cd ef gh ij"});
        ASSERT_EQ(e.m->Lines()->Count(), 4);
        for (std::size_t i = 0; i < rights.size(); ++i) {
            SendKey(e.m, VK_RIGHT, shift);
            EXPECT_EQ((TPoint{e.m->CurX(), e.m->CurY()}), rights[i]) << "Right " << i + 1;
            EXPECT_EQ(e.Caret(), (TPoint{places[i], 0})) << "Right " << i + 1;
            if (shift) {
                EXPECT_EQ(e.m->SelLength(), places[i]) << "Right " << i + 1;
            }
        }
        // Back over the same places to the start.
        for (std::size_t i = rights.size() - 1; i > 0; --i) {
            SendKey(e.m, VK_LEFT, shift);
            EXPECT_EQ((TPoint{e.m->CurX(), e.m->CurY()}), rights[i - 1]) << "Left to " << i;
            if (shift) {
                EXPECT_EQ(e.m->SelLength(), places[i - 1]) << "Left to " << i;
            }
        }
        e.ExpectValid("back");
    }
    // Shift+Right five times from the start selects "ab c"; Delete takes it.
    Editor e(6);
    e.Load({"ab cd ef gh ij"});
    for (int i = 0; i < 5; ++i) SendKey(e.m, VK_RIGHT, ssShift);
    EXPECT_EQ(e.m->SelText(), "ab c");
    SendKey(e.m, VK_DELETE);
    EXPECT_EQ(Show(e.Paras()), "d ef gh ij");
    EXPECT_EQ(e.Caret(), (TPoint{0, 0}));
    e.UndoAllRedoAll("all");
}

// ---- typed keys over a held selection

// "abcdefghij", Shift+Right twice (columns 0 to 2 selected), then a key: every key that puts
// text in or moves the caret on ends the selection, in insert and overwrite mode. A Delete
// after it deletes at the caret, and Shift+Right after it selects from the caret.
TEST(MemoCases, ATypedKeyOverAHeldSelectionEndsIt)
{
    struct KeyCase {
        const char* name;
        bool overwrite, smart;
        Word key;  // VK_TAB, or 0 for the letter x
        TShiftState shift;
        std::string typed;      // the text after the key
        int caret;              // and the caret
        std::string deleted;    // after Delete then
    };
    const std::vector<KeyCase> cases = {
        {"overwrite Tab inside the line", true, false, VK_TAB, 0, "abcdefghij", 6, "abcdefhij"},
        {"Tab", false, false, VK_TAB, 0, "ab    cdefghij", 6, "ab    defghij"},
        {"overwrite letter", true, false, 0, 0, "xdefghij", 1, "xefghij"},
        {"letter", false, false, 0, 0, "xcdefghij", 1, "xdefghij"},
        {"Shift+Tab", false, false, VK_TAB, ssShift, "abcdefghij", 0, "bcdefghij"},
        {"smart Tab", false, true, VK_TAB, 0, "ab    cdefghij", 6, "ab    defghij"},
        {"overwrite smart Tab", true, true, VK_TAB, 0, "abcdefghij", 6, "abcdefhij"},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        Editor e;
        e.Load({"abcdefghij"});
        e.m->SmartTabs = c.smart;
        if (c.overwrite) SendKey(e.m, VK_INSERT);
        SendKey(e.m, VK_RIGHT, ssShift);
        SendKey(e.m, VK_RIGHT, ssShift);
        ASSERT_EQ(e.m->SelText(), "ab");
        if (c.key)
            SendKey(e.m, c.key, c.shift);
        else
            SendChar(e.m, 'x');
        EXPECT_FALSE(e.m->HasSelection());
        EXPECT_EQ(Show(e.Paras()), c.typed);
        EXPECT_EQ(e.Caret(), (TPoint{c.caret, 0}));
        SendKey(e.m, VK_RIGHT, ssShift);
        EXPECT_EQ(e.m->SelText(), c.typed.substr(std::size_t(c.caret), 1));
        SendKey(e.m, VK_LEFT);
        SendKey(e.m, VK_DELETE);
        EXPECT_EQ(Show(e.Paras()), c.deleted);
        EXPECT_EQ(e.Caret(), (TPoint{c.caret, 0}));
        e.UndoAllRedoAll("all");
    }
}
