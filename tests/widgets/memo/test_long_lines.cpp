// Long lines: the editor draws what is in view and what carries on, and no more.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "MemoFixture.h"
#include "support/PixelHash.h"
#include "base/StringList.h"
#include "platform/graphics/GDI.h"
#include "platform/graphics/Graphics.h"
#include "widgets/memo/Tokenizer.h"

using namespace memo;
using namespace platform;

namespace {

// A log line of every kind of run the log styler knows: keywords, numbers, symbols,
// quotes, a URL and an italic comment.
std::string Words(std::size_t size)
{
    const std::string unit = "ERROR: frame 12.5 read, NOTE 'quoted' \"hull.txt\" see http://example.org/x "
                             "<!-- note --> plain words; ";
    std::string s;
    while (s.size() < size) s += unit;
    s.resize(size);
    return s;
}

struct LogEditor {
    explicit LogEditor(int width)
    {
        EnsurePlatform();
        owner = std::make_unique<TComponent>(nullptr);
        styler = new TExHTMLMemoStyler(owner.get());
        memo = new TExMemo(owner.get());
        memo->SetBounds(0, 0, width, 160);
        memo->HandleNeeded();
        SetupLogMemo(*memo, *styler);
        memo->SetWordWrap(wwNone);
        memo->SetHideSelection(false);
        styler->BracketEndsAtLineEnd = false;  // quotes run on into the next line
    }
    void SetLines(const std::vector<std::string>& lines)
    {
        memo->Lines()->Clear();
        for (const std::string& l : lines) memo->Lines()->Add(l);
    }
    std::unique_ptr<TComponent> owner;
    TExHTMLMemoStyler* styler = nullptr;
    TExMemo* memo = nullptr;
};

using memotest::Count;

}  // namespace

// A one-line file of two megabytes: a paint hands the host the characters in view only,
// at the start and scrolled far into the line.
TEST(MemoLongLines, APaintDrawsOnlyWhatIsInView)
{
    for (bool styled : {true, false}) {
        SCOPED_TRACE(styled);
        LogEditor e(520);
        e.memo->SetUseStyler(styled);
        e.SetLines({Words(2u << 20)});
        for (int leftCol : {0, 1000000}) {
            e.memo->SetLeftCol(leftCol);
            ASSERT_EQ(e.memo->LeftCol(), leftCol);
            const std::uint64_t before = TextCharactersHandled();
            auto bmp = PaintToBitmap(e.memo);
            EXPECT_LT(TextCharactersHandled() - before, 20000u) << leftCol;
        }
    }
}

// A line cut to the view looks as the same line drawn whole: an editor as wide as the
// line draws every run whole; a narrow one, scrolled anywhere, shows the same pixels
// where its view lies. The state a long line carries into the next one stays.
TEST(MemoLongLines, ALineCutToTheViewLooksAsDrawnWhole)
{
    const std::string first = Words(180) + " 'opened here";
    const std::vector<std::string> lines = {first, "inside the quote' after", Words(150), "short"};
    LogEditor wide(1900), narrow(400);
    wide.SetLines(lines);
    narrow.SetLines(lines);
    for (LogEditor* e : {&wide, &narrow}) e->memo->SetSelection(20, 0, 90, 2);
    auto whole = PaintToBitmap(wide.memo);
    const TRect er = narrow.memo->EditorRect();
    ASSERT_EQ(er.Left, wide.memo->EditorRect().Left);
    const int charW = narrow.memo->CharWidth();
    ASSERT_GT(charW, 0);
    // The whole line fits the wide editor.
    ASSERT_LT(er.Left + int(first.size() + 8) * charW, wide.memo->EditorRect().Right);
    for (int leftCol : {0, 1, 7, 50, 111, 150}) {
        SCOPED_TRACE(leftCol);
        narrow.memo->SetLeftCol(leftCol);
        ASSERT_EQ(narrow.memo->LeftCol(), leftCol);
        auto cut = PaintToBitmap(narrow.memo);
        const TRect rows = narrow.memo->CellRect(0, 0);
        const int bottom = narrow.memo->CellRect(0, 3).Bottom;
        for (int y = rows.Top; y < bottom; ++y)
            for (int x = er.Left; x < er.Right; ++x)
                ASSERT_EQ(cut->Canvas()->Pixel(x, y), whole->Canvas()->Pixel(x + leftCol * charW, y)) << x << "," << y;
    }
    // The quote opened past the view goes on in the next line, and ends there.
    narrow.memo->SetLeftCol(0);
    auto view = PaintToBitmap(narrow.memo);
    const TRect a = narrow.memo->CellRect(0, 1), b = narrow.memo->CellRect(14, 1);
    EXPECT_GT(Count(*view, Rect(a.Left, a.Top, b.Right, b.Bottom), clBackground), 10);
}

// The tokenizer stops where asked and says that it did; without a stop it reads on.
TEST(MemoLongLines, TheTokenizerStopsAtTheColumnAsked)
{
    LogEditor e(400);
    e.styler->BracketEndsAtLineEnd = true;
    TTokenizerSetup setup;
    setup.styler = e.styler;
    setup.isURL = [](std::string_view s) { return s.rfind("http://", 0) == 0; };
    setup.Prepare();
    const TLineTokenizer tok(setup);
    const std::string line = Words(100000);
    std::size_t emitted = 0;
    std::string joined;
    auto emit = [&](std::string_view run, const TStyle&, bool) {
        emitted += run.size();
        joined += run;
    };
    TStyle st;
    EXPECT_FALSE(tok.Line(line, st, emit, 120));
    EXPECT_GE(emitted, 120u);
    EXPECT_LT(emitted, 200u);
    EXPECT_EQ(joined, line.substr(0, joined.size()));
    // Runs up to the stop are those of the whole line.
    std::vector<std::string> cutRuns, wholeRuns;
    TStyle a, b;
    tok.Line(line.substr(0, 400), a, [&](std::string_view r, const TStyle&, bool) { wholeRuns.emplace_back(r); });
    tok.Line(line, b, [&](std::string_view r, const TStyle&, bool) { cutRuns.emplace_back(r); }, 300);
    ASSERT_GE(cutRuns.size(), 2u);
    for (std::size_t i = 0; i + 1 < cutRuns.size(); ++i) EXPECT_EQ(cutRuns[i], wholeRuns[i]) << i;
    TStyle c;
    EXPECT_TRUE(tok.Line("short", c, emit, 300));
    EXPECT_TRUE(tok.Line(line, c, emit));
}

namespace {

// Whether two paints show the same text area.
bool SamePixels(TBitmap& a, TBitmap& b, const TRect& r)
{
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            if (a.Canvas()->Pixel(x, y) != b.Canvas()->Pixel(x, y)) return false;
    return true;
}

// The paint of lines, scrolled to leftCol, by an editor that has never drawn them, with
// URL detection as asked.
std::unique_ptr<TBitmap> FreshPaint(const std::vector<std::string>& lines, int leftCol, bool urls = true,
                                    const char* escape = "")
{
    LogEditor e(520);
    e.memo->SetUrlAware(urls);
    e.styler->EscapeChar = escape;
    e.SetLines(lines);
    e.memo->SetLeftCol(leftCol);
    return PaintToBitmap(e.memo);
}

}  // namespace

// Far into a long line a repaint reads from a point near the view, not from the line's
// start, and draws what a read of the whole line draws; the line below keeps the state
// the long line leaves.
TEST(MemoLongLines, ARepaintFarIntoALineReadsOnlyNearTheView)
{
    const std::string line = Words(8u << 20) + " 'open";
    const std::vector<std::string> lines = {line, "inside' after", "short"};
    LogEditor e(520);
    e.SetLines(lines);
    e.memo->SetLeftCol(4000000);
    ASSERT_EQ(e.memo->LeftCol(), 4000000);
    const TRect er = e.memo->EditorRect();
    const long long before = e.memo->TokenizedChars();
    auto first = PaintToBitmap(e.memo);
    EXPECT_GE(e.memo->TokenizedChars() - before, 4000000);
    for (int i = 0; i < 2; ++i) {
        const long long start = e.memo->TokenizedChars();
        auto again = PaintToBitmap(e.memo);
        EXPECT_LT(e.memo->TokenizedChars() - start, 20000) << i;
        EXPECT_TRUE(SamePixels(*first, *again, er)) << i;
    }
    // Scrolled a little either way, still near a resume point, and drawn as read whole.
    for (int leftCol : {3999000, 4001234}) {
        SCOPED_TRACE(leftCol);
        e.memo->SetLeftCol(leftCol);
        const long long start = e.memo->TokenizedChars();
        auto moved = PaintToBitmap(e.memo);
        EXPECT_LT(e.memo->TokenizedChars() - start, 20000);
        EXPECT_TRUE(SamePixels(*moved, *FreshPaint(lines, leftCol), er));
    }
}

// Every change of the line, or of what comes before it, drops its resume points: a quote
// or a comment opened before the view carries into it after the change.
TEST(MemoLongLines, ResumePointsFollowEveryChange)
{
    const std::string line = Words(1u << 20);
    const int leftCol = 600000;
    std::string quoted = line;
    quoted.insert(100, "'");  // every quote after this one flips
    const std::string path = testing::TempDir() + "long_line.txt";
    struct Case {
        const char* name;
        std::function<void(TExMemo&)> edit;
        std::vector<std::string> after;  // the lines the change leaves
    };
    auto type = [](TExMemo& m) {
        m.SetCurY(0);
        m.SetCurX(100);
        m.InsertText("'");
    };
    const Case cases[] = {
        {"put a quote early in the line", [&](TExMemo& m) { m.Lines()->Put(0, quoted); }, {quoted, "short"}},
        {"type a quote early in the line",
[&](TExMemo& m) { type(m); },
         {quoted, "short"}},
        {"type a quote, then undo", [&](TExMemo& m) {
             type(m);
             m.Undo();
         }, {line, "short"}},
        {"insert an opened comment above",
         [&](TExMemo& m) { m.Lines()->Insert(0, "<!-- open"); },
         {"<!-- open", line, "short"}},
        {"delete the line and add another",
         [&](TExMemo& m) { m.Lines()->Delete(0); m.Lines()->Insert(0, quoted); },
         {quoted, "short"}},
        {"load a file",
         [&](TExMemo& m) {
             base::TStringList text;
             text.Add(quoted);
             text.Add("short");
             text.SaveToFile(path);
             m.Lines()->LoadFromFile(path);
         },
         {quoted, "short"}},
    };
    const auto unchanged = FreshPaint({line, "short"}, leftCol);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogEditor e(520);
        e.SetLines({line, "short"});
        e.memo->SetLeftCol(leftCol);
        const TRect er = e.memo->EditorRect();
        auto seen = PaintToBitmap(e.memo);
        ASSERT_TRUE(SamePixels(*seen, *unchanged, er));
        c.edit(*e.memo);
        e.memo->SetLeftCol(leftCol);
        e.memo->SetTopLine(0);
        auto edited = PaintToBitmap(e.memo);
        const bool changed = c.after != std::vector<std::string>{line, "short"};
        ASSERT_EQ(e.memo->Lines()->Count(), int(c.after.size()));
        for (int i = 0; i < e.memo->Lines()->Count(); ++i)
            ASSERT_TRUE(e.memo->Lines()->Get(i) == c.after[std::size_t(i)]) << i;
        EXPECT_EQ(SamePixels(*edited, *unchanged, er), !changed);
        EXPECT_TRUE(SamePixels(*edited, *FreshPaint(c.after, leftCol), er));
    }
}

// ---------------------------------------------------------------- editing long lines

namespace {

using memotest::Unwrapped;

// The stored lines, a continuation marked with a leading "+".
std::vector<std::string> Stored(TExMemo& m)
{
    std::vector<std::string> out;
    for (int i = 0; i < m.Lines()->Count(); ++i)
        out.push_back((m.Lines()->IsWrapped(i) ? "+" : "") + m.Lines()->Get(i));
    return out;
}

// A log editor at the log window's wrap (80 columns) holding lines.
struct WrapEditor : LogEditor {
    explicit WrapEditor(const std::vector<std::string>& lines) : LogEditor(1000)
    {
        memo->SetWordWrap(wwRightMargin);
        SetLines(lines);
    }
};

// Words of every length up to a word longer than the wrap width, so that pieces end at
// blanks and at hard cuts.
std::string MixedWords(std::size_t size)
{
    std::string s;
    for (int i = 0; s.size() < size; ++i) s += std::string(std::size_t(1 + (i * 37) % 97), char('a' + i % 26)) + ' ';
    s.resize(size);
    return s;
}

// A paragraph of 256 KB of random letters (no blank, and no run of letters that comes twice)
// between two short lines, wrapped; a keystroke in its middle, painted, leaves the pieces well
// past the view cut short.
struct CutShortEditor : WrapEditor {
    CutShortEditor() : WrapEditor({"head", Letters(), "tail"})
    {
        memo->SetCursor(7, memo->Lines()->Count() / 2);
        SendChar(memo, 'x');
        PaintToBitmap(memo);
    }
    static std::string Letters()
    {
        std::mt19937 rnd(7);
        std::string para(std::size_t(1) << 18, 'a');
        for (char& c : para) c = char('a' + rnd() % 26);
        return para;
    }
};

}  // namespace

// A keystroke at the end of a long wrapped paragraph, and its undo, cut only the last
// pieces again: the work does not grow with the paragraph.
TEST(MemoLongLines, TypingAtTheEndOfAWrappedParagraphCutsOnlyItsEnd)
{
    for (std::size_t size : {std::size_t(1) << 18, std::size_t(1) << 21}) {
        SCOPED_TRACE(size);
        const std::vector<std::string> text = {"head", Words(size), "tail"};
        WrapEditor e(text);
        // Loading cuts the paragraph once.
        EXPECT_LE(e.memo->WrappedChars(), (long long)(2 * size));
        ASSERT_GT(e.memo->Lines()->Count(), int(size / 80));
        const std::vector<std::string> loaded = Stored(*e.memo);
        const int last = e.memo->Lines()->Count() - 2;
        e.memo->SetCursor(e.memo->Lines()->LineLength(last), last);
        long long before = e.memo->WrappedChars();
        SendChar(e.memo, 'x');
        EXPECT_LT(e.memo->WrappedChars() - before, 1000);
        EXPECT_EQ(Unwrapped(*e.memo), (std::vector<std::string>{"head", Words(size) + "x", "tail"}));
        const std::vector<std::string> typed = Stored(*e.memo);
        for (int redo = 0; redo < 2; ++redo) {
            before = e.memo->WrappedChars();
            e.memo->Undo();
            EXPECT_LT(e.memo->WrappedChars() - before, 1000);
            EXPECT_EQ(Stored(*e.memo), loaded);
            before = e.memo->WrappedChars();
            e.memo->Redo();
            EXPECT_LT(e.memo->WrappedChars() - before, 1000);
            EXPECT_EQ(Stored(*e.memo), typed);
        }
        // In the middle the pieces line up again a few pieces on; a letter put over a
        // letter leaves them where they were.
        e.memo->SetCursor(10, e.memo->Lines()->Count() / 2);
        before = e.memo->WrappedChars();
        SendChar(e.memo, 'y');
        EXPECT_LT(e.memo->WrappedChars() - before, 2000);
        SendKey(e.memo, VK_INSERT);
        ASSERT_TRUE(e.memo->Overwrite());
        before = e.memo->WrappedChars();
        SendChar(e.memo, 'z');
        EXPECT_LT(e.memo->WrappedChars() - before, 500);
        EXPECT_EQ(Stored(*e.memo), Stored(*WrapEditor(Unwrapped(*e.memo)).memo));
    }
}

// Wherever an edit falls in a paragraph, the pieces it leaves are those a fresh wrap of
// the text makes; so are they after its undo.
TEST(MemoLongLines, AnEditInAWrappedParagraphLeavesTheFreshWrap)
{
    const std::vector<std::string> text = {"first line", MixedWords(3000), "middle", MixedWords(900), "last"};
    struct Case {
        const char* name;
        int line;  // stored line the caret goes to, counted from the paragraph's first piece
        int col;   // -1: the end of that piece
        std::function<void(TExMemo&)> edit;
    };
    // Types s; the caret then follows its last character, wherever the pieces now break.
    auto type = [](const std::string& s) {
        return [s](TExMemo& m) {
            for (char c : s) SendChar(&m, c);
            const int x = m.CurX(), y = m.CurY();
            const std::string& line = m.Lines()->Get(y);
            const char left = x > 0 ? line[std::size_t(x - 1)] : m.Lines()->Get(y - 1).back();
            EXPECT_EQ(left, s.back());
        };
    };
    auto key = [](Word vk) { return [vk](TExMemo& m) { SendKey(&m, vk); }; };
    const Case cases[] = {
        {"a letter at the paragraph's start", 0, 0, type("z")},
        {"a blank at a piece's start", 5, 0, type(" ")},
        {"a blank into a long word", 7, 3, type(" ")},
        {"a word at a piece's end", 3, -1, type("wordy ")},
        {"delete at a piece's end", 4, -1, key(VK_DELETE)},
        {"backspace at a continuation's start", 6, 0, key(VK_BACK)},
        {"backspace a blank", 2, 1, key(VK_BACK)},
        {"two lines into the middle", 9, 10, [](TExMemo& m) { m.InsertText("one\r\ntwo"); }},
        {"a selection across pieces", 3, 4,
         [](TExMemo& m) {
             m.SetSelection(4, m.CurY(), 20, m.CurY() + 3);
             m.DeleteSelection();
         }},
        {"a line break joined", -1, -1, key(VK_DELETE)},
        {"at the last piece's end", 1000, -1, type("end of it")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WrapEditor e(text);
        const std::vector<std::string> wrapped = Stored(*e.memo);
        // The caret: in the long paragraph (line 1), or at the end of the line before it.
        int y = c.line < 0 ? 0 : std::min(1 + c.line, e.memo->Lines()->Count() - 1);
        while (c.line >= 0 && y > 1 && !e.memo->Lines()->IsWrapped(y)) --y;
        e.memo->SetCursor(c.col < 0 ? e.memo->Lines()->LineLength(y) : c.col, y);
        c.edit(*e.memo);
        const std::vector<std::string> edited = Stored(*e.memo);
        EXPECT_EQ(edited, Stored(*WrapEditor(Unwrapped(*e.memo)).memo));
        e.memo->Undo();
        EXPECT_EQ(Unwrapped(*e.memo), text);
        EXPECT_EQ(Stored(*e.memo), wrapped);
        e.memo->Redo();
        EXPECT_EQ(Stored(*e.memo), edited);
        e.memo->Undo();
        EXPECT_EQ(Stored(*e.memo), wrapped);
    }
}

// An edit in the middle of a long wrapped paragraph cuts pieces anew only a little past
// the view, also where the new cuts never meet the stored ones again (a line with no
// blank, a repeating text): the pieces written do not grow with the paragraph. The rest is
// cut when the view reaches it, and then the pieces are those of a fresh wrap.
TEST(MemoLongLines, AnEditInTheMiddleOfAWrappedParagraphCutsOnlyNearTheView)
{
    auto noBlank = [](std::size_t size) {
        std::string s(size, 'a');
        for (std::size_t i = 0; i < size; ++i) s[i] = char('a' + i % 23);
        return s;
    };
    struct Case {
        const char* name;
        bool words;
        std::function<void(TExMemo&)> edit;
        std::function<void(std::string&, std::size_t)> model;  // the same on the paragraph at a column
    };
    const std::string paste(100, 'p');
    const Case cases[] = {
        {"a keystroke, no blank", false, [](TExMemo& m) { SendChar(&m, 'x'); },
         [](std::string& t, std::size_t at) { t.insert(at, 1, 'x'); }},
        {"a paste, no blank", false, [&](TExMemo& m) { m.InsertText(paste); },
         [&](std::string& t, std::size_t at) { t.insert(at, paste); }},
        {"a paste, words", true, [&](TExMemo& m) { m.InsertText(paste); },
         [&](std::string& t, std::size_t at) { t.insert(at, paste); }},
        {"a backspace, no blank", false, [](TExMemo& m) { SendKey(&m, VK_BACK); },
         [](std::string& t, std::size_t at) { t.erase(at - 1, 1); }},
        {"a selection deleted, words", true,
         [](TExMemo& m) {
             const TPoint from = m.TextPos(m.CurX(), m.CurY()), to = m.StoredPos(from.X + 160, from.Y);
             m.SetSelection(m.CurX(), m.CurY(), to.X, to.Y);
             m.DeleteSelection();
         },
         [](std::string& t, std::size_t at) { t.erase(at, 160); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        long long written[2] = {}, cut[2] = {};
        const std::size_t sizes[] = {std::size_t(1) << 18, std::size_t(1) << 21};
        for (int k = 0; k < 2; ++k) {
            SCOPED_TRACE(sizes[k]);
            const std::string para = c.words ? Words(sizes[k]) : noBlank(sizes[k]);
            WrapEditor e({"head", para, "tail"});
            const int mid = e.memo->Lines()->Count() / 2;
            e.memo->SetCursor(7, mid);
            PaintToBitmap(e.memo);
            const std::size_t at = std::size_t(e.memo->TextPos(7, mid).X);
            const long long w0 = e.memo->Lines()->CharsWritten(), c0 = e.memo->WrappedChars();
            c.edit(*e.memo);
            PaintToBitmap(e.memo);
            written[k] = e.memo->Lines()->CharsWritten() - w0;
            cut[k] = e.memo->WrappedChars() - c0;
            std::string edited = para;
            c.model(edited, at);
            const std::vector<std::string> before = {"head", para, "tail"}, after = {"head", edited, "tail"};
            ASSERT_TRUE(Unwrapped(*e.memo) == after);
            // Undo and redo give the texts back; a view at the paragraph's end then shows the
            // pieces of a fresh wrap.
            e.memo->Undo();
            PaintToBitmap(e.memo);
            EXPECT_TRUE(Unwrapped(*e.memo) == before);
            e.memo->Redo();
            PaintToBitmap(e.memo);
            EXPECT_TRUE(Unwrapped(*e.memo) == after);
            // A view a little past the pieces cut, and one near the end, draw what an editor
            // that wrapped the text afresh draws there.
            WrapEditor fresh(after);
            for (int top : {mid + TExCustomMemo::kCutAhead + 5, e.memo->Lines()->Count() - 20}) {
                e.memo->SetTopLine(top);
                fresh.memo->SetTopLine(top);
                auto seen = PaintToBitmap(e.memo);
                EXPECT_TRUE(SamePixels(*seen, *PaintToBitmap(fresh.memo), e.memo->EditorRect())) << top;
            }
            EXPECT_TRUE(Stored(*e.memo) == Stored(*fresh.memo));
        }
        // Eight times the paragraph, about the same work.
        EXPECT_LT(written[1], 2 * written[0] + 1000);
        EXPECT_LT(cut[1], 2 * cut[0] + 1000);
        EXPECT_LT(written[1], (long long)(sizes[1] / 8));
    }
}

// Printing cuts the pieces an edit left cut short: the pages hold a fresh wrap's pieces.
TEST(MemoLongLines, PrintingCutsThePiecesAnEditLeftShort)
{
    std::string para(std::size_t(1) << 18, 'a');
    for (std::size_t i = 0; i < para.size(); ++i) para[i] = char('a' + i % 23);
    WrapEditor e({"head", para, "tail"});
    e.memo->SetCursor(7, e.memo->Lines()->Count() / 2);
    SendChar(e.memo, 'x');
    ASSERT_TRUE(e.memo->Lines()->HasShortPieces());
    TBitmap page(500, 500);
    EXPECT_GT(e.memo->NumberOfPages(page.Canvas(), 500, 500), 1);
    EXPECT_FALSE(e.memo->Lines()->HasShortPieces());
    EXPECT_TRUE(Stored(*e.memo) == Stored(*WrapEditor(Unwrapped(*e.memo)).memo));
}

// Saving the text, and putting it out as HTML, unwrap and wrap it again: the caret and the
// selection keep their places in the text though an edit left pieces cut short.
TEST(MemoLongLines, SavingKeepsTheCaretAndSelectionOverPiecesCutShort)
{
    const std::string path = testing::TempDir() + "cut_short.txt";
    const std::function<void(TExMemo&)> saves[] = {
        [&](TExMemo& m) { m.Lines()->SaveToFile(path); },
        [&](TExMemo& m) { m.SaveToHTML(path, false); },
    };
    for (const auto& save : saves) {
        CutShortEditor e;
        ASSERT_TRUE(e.memo->Lines()->HasShortPieces());
        // From the caret to the paragraph's end, the caret there.
        const int last = e.memo->Lines()->Count() - 2;
        const int endX = e.memo->Lines()->LineLength(last);
        e.memo->SetSelection(e.memo->CurX(), e.memo->CurY(), endX, last);
        e.memo->SetCursor(endX, last);
        const TPoint caret = e.memo->TextPos(e.memo->CurX(), e.memo->CurY());
        const std::string selected = e.memo->SelText();
        save(*e.memo);
        std::remove(path.c_str());
        EXPECT_EQ(e.memo->TextPos(e.memo->CurX(), e.memo->CurY()), caret);
        EXPECT_TRUE(e.memo->SelText() == selected);
    }
}

// A search reads the pieces a fresh wrap has: a text that lies inside one of them is found
// though an edit above left the pieces there cut short, down from the start and up from the
// end: at the end of the piece cut short, and at the end of the piece after it.
TEST(MemoLongLines, ASearchFindsWhatAFreshWrapHoldsInOnePiece)
{
    CutShortEditor e;
    const int cut = e.memo->Lines()->NextShortPiece(0);
    ASSERT_LT(cut, e.memo->Lines()->Count() - 3);
    // Where a piece ends, one character before it: inside a piece of a fresh wrap. (Taken
    // before the rows are read, which cuts them afresh.)
    const TPoint ends[] = {e.memo->TextPos(0, cut + 1), e.memo->TextPos(0, cut + 2)};
    const std::vector<std::string> text = Unwrapped(*e.memo);
    for (const TPoint& end : ends) {
        const std::string needle = text[std::size_t(end.Y)].substr(std::size_t(end.X) - 1, 16);
        for (const bool down : {true, false}) {
            SCOPED_TRACE(std::string(down ? "down" : "up") + (&end == ends ? ", the piece cut short" : ", the piece after it"));
            CutShortEditor again;
            ASSERT_TRUE(Unwrapped(*again.memo) == text);
            WrapEditor fresh(text);
            for (TExMemo* m : {fresh.memo, again.memo}) {
                const int last = m->Lines()->Count() - 1;
                if (down) m->SetCursor(0, 0);
                else m->SetCursor(m->Lines()->LineLength(last), last);
                ASSERT_GE(m->FindText(needle, TFindOptions((down ? int(frDown) : 0) | int(frMatchCase))), 0)
                    << (m == fresh.memo ? "fresh" : "edited");
                EXPECT_EQ(m->TextPos(m->CurX(), m->CurY()), (TPoint{end.X - 1, end.Y}));
                EXPECT_TRUE(m->SelText() == needle);
            }
        }
    }
}

// The keys that move the caret by rows cut the pieces they cross first: pressed with a paint
// after each, past the pieces an edit left cut short, they move the caret, the selection and
// the view as in an editor that wrapped the text afresh.
TEST(MemoLongLines, CaretKeysPastPiecesCutShortMoveAsOverAFreshWrap)
{
    const struct {
        const char* name;
        Word key;
        TShiftState shift;
        int times;
        bool fromRowEnd;
    } cases[] = {
        {"Ctrl+End", VK_END, ssCtrl, 1, false},
        {"Shift+Ctrl+End", VK_END, ssCtrl | ssShift, 1, false},
        {"Page Down", VK_NEXT, 0, 60, false},
        {"Shift+Page Down", VK_NEXT, ssShift, 60, false},
        {"Down at a row's end", VK_DOWN, 0, 300, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CutShortEditor e;
        ASSERT_TRUE(e.memo->Lines()->HasShortPieces());
        WrapEditor fresh(Unwrapped(*e.memo));
        fresh.memo->SetTopLine(e.memo->TopLine());
        fresh.memo->SetCursor(e.memo->CurX(), e.memo->CurY());
        for (TExMemo* m : {e.memo, fresh.memo}) {
            if (c.fromRowEnd) SendKey(m, VK_END);
            PaintToBitmap(m);
        }
        for (int i = 0; i < c.times; ++i)
            for (TExMemo* m : {e.memo, fresh.memo}) {
                SendKey(m, c.key, c.shift);
                PaintToBitmap(m);
            }
        EXPECT_EQ(e.memo->TextPos(e.memo->CurX(), e.memo->CurY()), fresh.memo->TextPos(fresh.memo->CurX(), fresh.memo->CurY()));
        EXPECT_EQ(e.memo->TopLine(), fresh.memo->TopLine());
        EXPECT_TRUE(e.memo->SelText() == fresh.memo->SelText());
    }
}

// The scroll bar taken to its end past the pieces an edit left cut short shows the last page,
// as over a fresh wrap: no empty row below the text.
TEST(MemoLongLines, TheScrollBarAtTheEndPastPiecesCutShortShowsTheLastPage)
{
    CutShortEditor e;
    ASSERT_TRUE(e.memo->Lines()->HasShortPieces());
    WrapEditor fresh(Unwrapped(*e.memo));
    for (TExMemo* m : {e.memo, fresh.memo}) {
        HostScroll(m, SB_VERT, SB_BOTTOM);
        PaintToBitmap(m);
    }
    EXPECT_EQ(e.memo->TopLine(), fresh.memo->TopLine());
    EXPECT_EQ(e.memo->TopLine() + e.memo->GetVisible(1), e.memo->Lines()->Count());
}

// The longest line is known at every change, from lengths counted per line and not per
// character of the longest.
TEST(MemoLongLines, TheLongestLineCostsNoMemoryByItsLength)
{
    TExMemoStrings store;
    struct Step {
        const char* name;
        std::function<void()> change;
        int longest;
    };
    const std::string big(1u << 20, 'x');
    const Step steps[] = {
        {"a long line", [&] { store.Add(big); }, int(big.size())},
        {"two short ones", [&] { store.Add("abc"); store.Add("abcdef"); }, int(big.size())},
        {"the long one grows", [&] { store.Splice(0, big.size(), 0, "yz"); }, int(big.size()) + 2},
        {"and shrinks", [&] { store.Splice(0, 10, 5, {}); }, int(big.size()) - 3},
        {"replaced by a short one", [&] { store.Put(0, "ab"); }, 6},
        {"a tie, one goes", [&] { store.Add("123456"); store.Delete(2); }, 6},
        {"the last long one goes", [&] { store.Delete(2); }, 3},
        {"all go", [&] { store.Clear(); }, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.change();
        EXPECT_EQ(store.MaxLength(), s.longest);
        EXPECT_LE(store.LengthRecordSize(), std::size_t(store.Count()) + 1);
    }
}

namespace {

// Shows `line` above "short" with the cursor at the line's end, scrolled there, and paints once.
void ShowTheEndOf(LogEditor& e, const std::string& line)
{
    e.SetLines({line, "short"});
    e.memo->SetCursor(int(line.size()), 0);
    ASSERT_GT(e.memo->LeftCol(), int(line.size()) - 1000);
    PaintToBitmap(e.memo);
}

// An edit at the end of the first line and what that line is after it.
struct EndStep {
    const char* name;
    std::function<void()> act;
    std::string after;
};

// A letter typed at the end of `line`, its undo, a quote typed and taken back by Backspace.
std::vector<EndStep> TypeAndTakeBack(LogEditor& e, const std::string& line)
{
    return {
        {"type", [&e] { SendChar(e.memo, 'q'); }, line + "q"},
        {"undo", [&e] { e.memo->Undo(); }, line},
        {"type a quote", [&e] { SendChar(e.memo, '\''); }, line + "'"},
        {"backspace", [&e] { SendKey(e.memo, VK_BACK); }, line},
    };
}

// What ExpectEachStepWorksNearTheEnd counts as characters read, how the fresh paint it
// compares with styles the text, and whether it checks the longest line's length too.
struct EndChecks {
    std::function<long long()> charsRead;
    bool urls;
    const char* escape;
    bool longest;
};

// Makes each step in turn; each, with the paint after it, reads fewer than 20,000
// characters and writes fewer than 100, leaves the first line as the step says, and draws
// what an editor that never drew the text draws.
void ExpectEachStepWorksNearTheEnd(LogEditor& e, const std::vector<EndStep>& steps, const EndChecks& c)
{
    const TRect er = e.memo->EditorRect();
    for (const EndStep& s : steps) {
        SCOPED_TRACE(s.name);
        const long long read = c.charsRead(), written = e.memo->Lines()->CharsWritten();
        s.act();
        auto painted = PaintToBitmap(e.memo);
        EXPECT_LT(c.charsRead() - read, 20000);
        EXPECT_LT(e.memo->Lines()->CharsWritten() - written, 100);
        ASSERT_TRUE(e.memo->Lines()->Get(0) == s.after);
        if (c.longest) {
            EXPECT_EQ(e.memo->Lines()->MaxLength(), int(s.after.size()));
        }
        EXPECT_TRUE(SamePixels(*painted, *FreshPaint({s.after, "short"}, e.memo->LeftCol(), c.urls, c.escape), er));
    }
}

}  // namespace

// A keystroke at the end of a long line, its undo and the paint after each read and
// write only near the end, with URL detection on and off, and draw what a fresh read draws.
TEST(MemoLongLines, AKeystrokeAtTheEndOfALongLineWorksNearIt)
{
    for (bool urls : {true, false}) {
        SCOPED_TRACE(urls);
        // Without URL detection the double slash of a URL would make the rest a comment.
        std::string line = Words(4u << 20);
        if (!urls)
            for (std::size_t at = 0; (at = line.find("//", at)) != std::string::npos;) line[at + 1] = '-';
        LogEditor e(520);
        e.memo->SetUrlAware(urls);
        ASSERT_NO_FATAL_FAILURE(ShowTheEndOf(e, line));
        const TRect er = e.memo->EditorRect();
        const EndChecks checks = {[&] { return e.memo->TokenizedChars(); }, urls, "", true};
        ASSERT_NO_FATAL_FAILURE(ExpectEachStepWorksNearTheEnd(e, TypeAndTakeBack(e, line), checks));
        // An edit at the line's start: the view at the end reads the line once again, then
        // from its points.
        const int leftCol = e.memo->LeftCol();
        e.memo->SetCursor(0, 0);
        SendChar(e.memo, 'q');
        e.memo->SetLeftCol(leftCol);
        long long read = e.memo->TokenizedChars();
        auto painted = PaintToBitmap(e.memo);
        EXPECT_LE(e.memo->TokenizedChars() - read, (long long)line.size() + 20000);
        EXPECT_TRUE(SamePixels(*painted, *FreshPaint({"q" + line, "short"}, leftCol, urls), er));
        read = e.memo->TokenizedChars();
        PaintToBitmap(e.memo);
        EXPECT_LT(e.memo->TokenizedChars() - read, 20000);
    }
}

namespace {

// Every other way of editing the end of `line`: a paste, its undo and redo, a selection
// deleted, cut and pasted back, typed over, and a line break put in and taken out.
std::vector<EndStep> EveryEditAtTheEnd(LogEditor& e, const std::string& line)
{
    const std::string text(50, 'p');
    const std::size_t n = line.size();
    auto selectEnd = [&e, n](std::size_t count) {
        e.memo->SetSelection(int(n - count), 0, int(n), 0);
    };
    return {
        {"paste", [&e, text] { e.memo->InsertText(text); }, line + text},
        {"undo the paste", [&e] { e.memo->Undo(); }, line},
        {"redo the paste", [&e] { e.memo->Redo(); }, line + text},
        {"undo it again", [&e] { e.memo->Undo(); }, line},
        {"delete a selection", [&e, selectEnd] { selectEnd(30); e.memo->DeleteSelection(); }, line.substr(0, n - 30)},
        {"undo the delete", [&e] { e.memo->Undo(); e.memo->ClearSelection(); }, line},
        {"redo the delete", [&e] { e.memo->Redo(); }, line.substr(0, n - 30)},
        {"undo it again", [&e] { e.memo->Undo(); e.memo->ClearSelection(); }, line},
        {"cut", [&e, selectEnd] { selectEnd(20); e.memo->CutToClipBoard(); }, line.substr(0, n - 20)},
        {"paste it back", [&e] { e.memo->PasteFromClipBoard(); }, line},
        {"type over a selection", [&e, selectEnd] { selectEnd(5); SendChar(e.memo, 'q'); }, line.substr(0, n - 5) + "q"},
        {"undo the letter", [&e] { e.memo->Undo(); }, line.substr(0, n - 5)},
        {"undo the selection", [&e] { e.memo->Undo(); e.memo->ClearSelection(); }, line},
        {"a line break", [&e, n] { e.memo->SetCursor(int(n), 0); SendKey(e.memo, VK_RETURN); SendKey(e.memo, VK_BACK); }, line},
        {"delete at the end", [&e, n] { e.memo->SetCursor(int(n - 1), 0); SendKey(e.memo, VK_DELETE); }, line.substr(0, n - 1)},
        {"undo the delete key", [&e] { e.memo->Undo(); }, line},
    };
}

}  // namespace

// Every way of editing the end of a long line, and the paint after it, reads only near the
// end: the characters read at half a megabyte and at two are the same few.
TEST(MemoLongLines, EveryEditAtTheEndOfALongLineWorksNearIt)
{
    for (bool urls : {true, false}) {
        SCOPED_TRACE(urls);
        std::vector<long long> readAt[2];
        for (int big = 0; big < 2; ++big) {
            std::string line = Words(big ? 2u << 20 : 1u << 19);
            if (!urls)
                for (std::size_t at = 0; (at = line.find("//", at)) != std::string::npos;) line[at + 1] = '-';
            LogEditor e(520);
            e.memo->SetUrlAware(urls);
            ASSERT_NO_FATAL_FAILURE(ShowTheEndOf(e, line));
            auto read = [&] { return e.memo->TokenizedChars() + e.memo->PieceScannedChars(); };
            const EndChecks checks = {read, urls, "", true};
            const std::vector<EndStep> steps = EveryEditAtTheEnd(e, line);
            // Each step, counted on its own.
            for (const EndStep& s : steps) {
                const long long before = read();
                ASSERT_NO_FATAL_FAILURE(ExpectEachStepWorksNearTheEnd(e, {s}, checks));
                readAt[big].push_back(read() - before);
            }
        }
        for (std::size_t i = 0; i < readAt[0].size(); ++i)
            EXPECT_LT(readAt[1][i], 2 * readAt[0][i] + 2000) << i;
    }
}

// Indenting a long line and taking the indent back write the blanks only.
TEST(MemoLongLines, AnIndentWritesOnlyItsBlanks)
{
    LogEditor e(520);
    const std::string line = Words(2u << 20);
    e.SetLines({line, "short"});
    long long written = e.memo->Lines()->CharsWritten();
    e.memo->BlockIndent(0, 1, 4);
    EXPECT_LT(e.memo->Lines()->CharsWritten() - written, 100);
    ASSERT_TRUE(e.memo->Lines()->Get(0) == "    " + line);
    EXPECT_EQ(e.memo->Lines()->Get(1), "    short");
    written = e.memo->Lines()->CharsWritten();
    e.memo->BlockIndent(0, 1, -4);
    EXPECT_LT(e.memo->Lines()->CharsWritten() - written, 100);
    ASSERT_TRUE(e.memo->Lines()->Get(0) == line);
}

// An indent, its taking back and the paint after each, at the line's start: what is read
// does not grow with the line, in each set-up.
TEST(MemoLongLines, AnIndentAndItsPaintReadNearTheView)
{
    for (int setup = 0; setup < 3; ++setup) {
        SCOPED_TRACE(setup);
        long long readAt[2] = {0, 0};
        for (int big = 0; big < 2; ++big) {
            const std::string line = Words(big ? 8u << 20 : 1u << 19);
            LogEditor e(520);
            e.memo->SetUrlAware(setup != 1);
            if (setup == 2) e.memo->SetWordWrap(wwRightMargin);
            e.SetLines({line});
            e.memo->SetCursor(0, 0);
            PaintToBitmap(e.memo);
            auto read = [&] { return e.memo->TokenizedChars() + e.memo->PieceScannedChars(); };
            const long long before = read();
            e.memo->BlockIndent(0, 0, 4);
            PaintToBitmap(e.memo);
            e.memo->BlockIndent(0, 0, -4);
            PaintToBitmap(e.memo);
            readAt[big] = read() - before;
            EXPECT_TRUE(Unwrapped(*e.memo) == std::vector<std::string>{line});
        }
        EXPECT_LT(readAt[1], 2 * readAt[0] + 2000);
    }
}

// ---------------------------------------------------------------- lines of one piece

namespace {

// Text with no blank, quote or comma: URL detection leaves it one piece however long.
// Symbols, numbers and the log's keywords are in it, and no comment marker.
std::string OnePiece(std::size_t size, const std::string& head)
{
    const std::string unit = "example.org/frame_12.5;ERROR:x=3(NOTE)[b]<c>#d%e^f*g=h-";
    std::string s = head;
    while (s.size() < size) s += unit;
    s.resize(size);
    return s;
}

struct OnePieceLine {
    const char* name;
    std::string head;     // the rest is OnePiece
    const char* escape;   // the styler's escape character
};

// A URL, text that is none, one letter over and over, a comment that runs to the end, a
// line comment, and escaped characters, which go with their escape.
const OnePieceLine kOnePieceLines[] = {
    {"a URL", "http://", ""},
    {"no URL", "", ""},
    {"letters", "letters", ""},
    {"a comment", "x<!--", ""},
    {"a line comment", "x//", ""},
    {"escapes", "escaped", "\\"},
};

std::string OnePieceText(const OnePieceLine& l, std::size_t size)
{
    if (l.head == "letters") return std::string(size, 'k');
    if (*l.escape) {
        std::string s = l.head;
        while (s.size() < size) s += "/frame\\q12.5\\\\ERROR:x\\/y;";
        s.resize(size);
        if (s.back() == '\\') s.back() = 'z';
        return s;
    }
    return OnePiece(size, l.head);
}

}  // namespace

// A line of one piece with URL detection on: a keystroke at its end, its undo and the
// paint after each read near the end only, as in a line of words; a paint in its middle
// reads near the view. Each draws what a fresh read draws.
TEST(MemoLongLines, AKeystrokeInALineOfOnePieceWorksNearIt)
{
    for (const OnePieceLine& kind : kOnePieceLines) {
        SCOPED_TRACE(kind.name);
        const std::string line = OnePieceText(kind, 4u << 20);
        LogEditor e(520);
        e.styler->EscapeChar = kind.escape;
        ASSERT_NO_FATAL_FAILURE(ShowTheEndOf(e, line));
        const TRect er = e.memo->EditorRect();
        std::vector<EndStep> steps = TypeAndTakeBack(e, line);
        steps.push_back({"type a symbol", [&] { SendChar(e.memo, '.'); }, line + "."});
        steps.push_back({"type a blank", [&] { SendChar(e.memo, ' '); }, line + ". "});
        steps.push_back({"paste", [&] { e.memo->InsertText("pq"); }, line + ". pq"});
        steps.push_back({"undo the paste", [&] { e.memo->Undo(); }, line + ". "});
        // Characters read: tokenized, and looked at to find where pieces end.
        auto read = [&] { return e.memo->TokenizedChars() + e.memo->PieceScannedChars(); };
        const EndChecks checks = {read, true, kind.escape, false};
        ASSERT_NO_FATAL_FAILURE(ExpectEachStepWorksNearTheEnd(e, steps, checks));
        const std::vector<std::string> text = {e.memo->Lines()->Get(0), "short"};
        for (int leftCol : {2000000, 3333333}) {
            SCOPED_TRACE(leftCol);
            e.memo->SetLeftCol(leftCol);
            const long long before = read();
            auto painted = PaintToBitmap(e.memo);
            EXPECT_LT(read() - before, 20000);
            EXPECT_TRUE(SamePixels(*painted, *FreshPaint(text, leftCol, true, kind.escape), er));
        }
    }
}

// Lines of one piece, short and long, with a selection across them, drawn at the start,
// in the middle and at the end: the pixels kept here are those of a read of each line
// from its start.
TEST(MemoLongLines, LinesOfOnePieceDrawAsReadFromTheirStart)
{
    struct Case {
        OnePieceLine kind;
        std::uint64_t pixels;
    };
    const Case cases[] = {
        {kOnePieceLines[0], 0xb12ff21242aca72cull}, {kOnePieceLines[1], 0x331c995b1a4cfb67ull},
        {kOnePieceLines[2], 0x130224b2eb9e4dc3ull}, {kOnePieceLines[3], 0xafb30e0e7eab6285ull},
        {kOnePieceLines[4], 0xd90eccea6900edccull}, {kOnePieceLines[5], 0x3f7a70da74ec5fceull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind.name);
        testsupport::PixelHash h;
        for (std::size_t size : {std::size_t(150), std::size_t(7000), std::size_t(60000)}) {
            const std::string line = OnePieceText(c.kind, size);
            LogEditor e(520);
            e.styler->EscapeChar = c.kind.escape;
            // Words before and after the piece, the state it leaves in the next line, and
            // the piece alone before an opened comment.
            e.SetLines({"head " + line + " tail 'q", "next' line", line, "<!-- x", "last"});
            e.memo->SetSelection(int(size / 2) + 10, 0, int(size / 2) + 25, 0);
            for (int leftCol : {0, int(size / 2), int(size) - 30}) {
                e.memo->SetLeftCol(std::max(0, leftCol));
                auto bmp = PaintToBitmap(e.memo);
                testsupport::KeepPicture(*bmp, std::string("onepiece_") + c.kind.name + "_" + std::to_string(size) +
                                                   "_" + std::to_string(leftCol));
                h.Bitmap(*bmp);
            }
        }
        EXPECT_PIXELS(h, c.pixels, c.kind.name);
    }
}

// Resumed at any point it saved, in words or inside a long piece, the tokenizer gives each
// character the style a read from the line's start gives it, and the same state at the end.
TEST(MemoLongLines, AReadResumedInsideAPieceGoesOnAsTheWholeRead)
{
    for (const OnePieceLine& kind : kOnePieceLines) {
        SCOPED_TRACE(kind.name);
        LogEditor e(400);
        e.styler->EscapeChar = kind.escape;
        TTokenizerSetup setup;
        setup.styler = e.styler;
        setup.isURL = [](std::string_view s) { return s.rfind("http://", 0) == 0 || s.rfind("www.", 0) == 0; };
        setup.urlReads = 7;
        setup.Prepare();
        const TLineTokenizer tok(setup);
        const std::string line = Words(9000) + " " + OnePieceText(kind, 50000) + " " + Words(9000) + "'";
        // The style of every character from column from on.
        auto styles = [&](const TTokenMark& from, std::size_t stop, TStyle& end) {
            std::vector<TStyle> out;
            std::size_t at = from.at;
            tok.Line(line, end,
                     [&](std::string_view run, const TStyle& st, bool) {
                         for (std::size_t k = 0; k < run.size(); ++k, ++at) {
                             ASSERT_EQ(run[k], line[at]);
                             out.push_back(st);
                         }
                     },
                     stop, from, nullptr);
            return out;
        };
        TTokenMark start;
        TStyle wholeEnd;
        const std::vector<TStyle> whole = styles(start, std::string_view::npos, wholeEnd);
        ASSERT_EQ(whole.size(), line.size());
        std::vector<TTokenMark> marks;
        TStyle marked;
        tok.Line(line, marked, nullptr, std::string_view::npos, start, &marks);
        EXPECT_EQ(marked, wholeEnd);
        ASSERT_GT(marks.size(), line.size() / TLineTokenizer::kMarkEvery - 2);
        int inPiece = 0;
        for (const TTokenMark& m : marks) {
            SCOPED_TRACE(m.at);
            inPiece += m.inPiece && m.at > 9001 && m.at < 59001;
            TStyle end;
            const std::vector<TStyle> resumed = styles(m, std::string_view::npos, end);
            ASSERT_EQ(resumed.size(), line.size() - m.at);
            for (std::size_t k = 0; k < resumed.size(); ++k)
                ASSERT_TRUE(resumed[k] == whole[m.at + k]) << "column " << m.at + k;
            EXPECT_TRUE(end == wholeEnd);
            // Stopped soon after the point: what it gives is what the whole read gives.
            TStyle cut;
            const std::vector<TStyle> near = styles(m, m.at + 100, cut);
            ASSERT_GE(near.size(), 100u);
            for (std::size_t k = 0; k < near.size(); ++k) ASSERT_TRUE(near[k] == whole[m.at + k]) << m.at + k;
        }
        EXPECT_GE(inPiece, 10);
    }
}

// A keystroke in the middle of a long line of one piece, its undo and the paint after
// each read near the edit, at 1 MB and at 4 MB alike, and draw what a fresh read draws. A
// line that leaves a comment open to the line below is read on from the edit to its end,
// for the state that line starts in.
TEST(MemoLongLines, AKeystrokeInTheMiddleOfALongLineReadsNearIt)
{
    for (const OnePieceLine& kind : kOnePieceLines) {
        SCOPED_TRACE(kind.name);
        const bool carries = std::string(kind.name) == "a comment";
        for (std::size_t size : {std::size_t(1) << 20, std::size_t(4) << 20}) {
            const std::string line = OnePieceText(kind, size);
            LogEditor e(520);
            e.styler->EscapeChar = kind.escape;
            e.SetLines({line, "short"});
            e.memo->SetCursor(int(size / 2), 0);
            PaintToBitmap(e.memo);
            const TRect er = e.memo->EditorRect();
            auto read = [&] { return e.memo->TokenizedChars() + e.memo->PieceScannedChars(); };
            const long long most = carries ? 2 * (long long)(size / 2) + 40000 : 20000;
            std::string typed = line;
            typed.insert(size / 2, "q");
            for (const auto& [what, after] : {std::pair<const char*, std::string>{"type", typed}, {"undo", line}}) {
                SCOPED_TRACE(what);
                const long long before = read();
                if (std::string(what) == "type")
                    SendChar(e.memo, 'q');
                else
                    e.memo->Undo();
                auto painted = PaintToBitmap(e.memo);
                EXPECT_LT(read() - before, most);
                ASSERT_TRUE(e.memo->Lines()->Get(0) == after);
                EXPECT_TRUE(SamePixels(*painted, *FreshPaint({after, "short"}, e.memo->LeftCol(), true, kind.escape), er));
            }
        }
    }
}

// Ctrl+Y with the caret in the middle of a long line, its undo and Home then End after it,
// each with its paint: the line put back keeps what was read of it, so each paint reads near
// the view (with URL detection and without), and shows what a fresh editor shows.
TEST(MemoLongLines, CtrlYInTheMiddleOfALongLineAndItsUndoReadNearTheView)
{
    for (const bool urls : {true, false}) {
        SCOPED_TRACE(urls ? "URL detection" : "no URL detection");
        for (std::size_t size : {std::size_t(1) << 20, std::size_t(4) << 20}) {
            const std::string line = Words(size);
            LogEditor e(520);
            e.memo->SetUrlAware(urls);
            e.SetLines({line, "short"});
            e.memo->SetCursor(int(size / 2), 0);
            PaintToBitmap(e.memo);
            const TRect er = e.memo->EditorRect();
            auto read = [&] { return e.memo->TokenizedChars() + e.memo->PieceScannedChars(); };
            const std::vector<std::pair<const char*, std::function<void()>>> steps = {
                {"ctrl+y", [&] { SendChar(e.memo, char(25)); }},
                {"undo", [&] { e.memo->Undo(); }},
                {"home", [&] { SendKey(e.memo, VK_HOME); }},
                {"end", [&] { SendKey(e.memo, VK_END); }},
            };
            for (const auto& [what, step] : steps) {
                SCOPED_TRACE(what);
                const long long before = read();
                step();
                auto painted = PaintToBitmap(e.memo);
                EXPECT_LT(read() - before, 20000);
                const std::vector<std::string> now =
                    std::string(what) == "ctrl+y" ? std::vector<std::string>{"short"} : std::vector<std::string>{line, "short"};
                ASSERT_EQ(e.memo->Lines()->Count(), int(now.size()));
                ASSERT_TRUE(e.memo->Lines()->Get(0) == now[0]);
                EXPECT_TRUE(SamePixels(*painted, *FreshPaint(now, e.memo->LeftCol(), urls), er));
            }
            EXPECT_EQ(e.memo->CurX(), int(line.find_last_not_of(' ') + 1));
        }
    }
}

// Keystrokes, a backspace, undo and redo in the middle of a long line, each with its paint:
// after the first, which moves the line's tail once, each moves only what lies between it
// and the edit before (and the paint what lies between the edit and the view's end), at
// 512 KB and at 4 MB alike; the text and the picture are those of a fresh editor. (With a
// line below, a line that leaves a comment open is read to its end for that line's state,
// and handed over whole for it.)
TEST(MemoLongLines, EditsInTheMiddleOfALongLineMoveOnlyWhatLiesBetween)
{
    for (bool urls : {true, false}) {
        SCOPED_TRACE(urls);
        long long movedAt[2] = {0, 0};
        for (int big = 0; big < 2; ++big) {
            const std::size_t size = big ? 4u << 20 : 1u << 19, mid = size / 2;
            std::string model = Words(size);
            LogEditor e(520);
            e.memo->SetUrlAware(urls);
            e.SetLines({model});
            e.memo->SetCursor(int(mid), 0);
            PaintToBitmap(e.memo);
            SendChar(e.memo, 'q');
            PaintToBitmap(e.memo);
            const long long moved = e.memo->Lines()->CharsMoved();
            SendChar(e.memo, 'r');
            PaintToBitmap(e.memo);
            SendChar(e.memo, 's');
            PaintToBitmap(e.memo);
            SendKey(e.memo, VK_BACK);
            PaintToBitmap(e.memo);
            e.memo->Undo();
            PaintToBitmap(e.memo);
            e.memo->Redo();
            PaintToBitmap(e.memo);
            e.memo->SetCursor(int(mid - 10), 0);
            SendChar(e.memo, 'z');
            auto painted = PaintToBitmap(e.memo);
            movedAt[big] = e.memo->Lines()->CharsMoved() - moved;
            model.insert(mid, "qr");
            model.insert(mid - 10, "z");
            ASSERT_TRUE(e.memo->Lines()->Get(0) == model);
            EXPECT_TRUE(SamePixels(*painted, *FreshPaint({model}, e.memo->LeftCol(), urls), e.memo->EditorRect()));
        }
        EXPECT_LT(movedAt[1], 2 * movedAt[0] + 1000);
        EXPECT_LT(movedAt[1], 1 << 20);
    }
}

// Random edits at random places of a line long enough to hold a gap, with a paint after each
// (which moves the gap past the view): the text, its length, the picture, and the text after
// undoing and redoing them all are those the edits make of the text.
TEST(MemoLongLines, RandomEditsInALongLineKeepItsTextAndPicture)
{
    const std::string line = Words(100000);
    int failures = 0;
    for (unsigned run = 0; run < 100 && failures < 3; ++run) {
        std::mt19937 rnd(run);
        auto pick = [&rnd](std::size_t n) { return n == 0 ? 0 : std::size_t(rnd() % n); };
        LogEditor e(520);
        e.memo->SetUrlAware(run % 2 == 0);
        e.SetLines({line});
        std::string model = line;
        std::size_t p = pick(model.size());
        for (int step = 0; step < 10; ++step) {
            // Near the last place, or anywhere.
            p = pick(3) ? std::min(model.size(), p - std::min(p, pick(200)) + pick(200)) : pick(model.size());
            switch (pick(5)) {
            case 0: {
                const char c = "ab <>\"x"[pick(7)];
                e.memo->SetCursor(int(p), 0);
                SendChar(e.memo, c);
                model.insert(p, 1, c);
                break;
            }
            case 1:
                if (p == 0) continue;
                e.memo->SetCursor(int(p), 0);
                SendKey(e.memo, VK_BACK);
                model.erase(--p, 1);
                break;
            case 2:
                if (p >= model.size()) continue;
                e.memo->SetCursor(int(p), 0);
                SendKey(e.memo, VK_DELETE);
                model.erase(p, 1);
                break;
            case 3:
                e.memo->SetCursor(int(p), 0);
                e.memo->InsertText("x'y z");
                model.insert(p, "x'y z");
                break;
            default: {
                const std::size_t k = std::min(model.size() - p, pick(300));
                e.memo->SetSelection(int(p), 0, int(p + k), 0);
                e.memo->DeleteSelection();
                model.erase(p, k);
                break;
            }
            }
            PaintToBitmap(e.memo);
            if (e.memo->Lines()->LineLength(0) != int(model.size())) break;
        }
        auto painted = PaintToBitmap(e.memo);
        const bool same = SamePixels(*painted, *FreshPaint({model}, e.memo->LeftCol(), run % 2 == 0), e.memo->EditorRect());
        const bool text = e.memo->Lines()->Get(0) == model;
        while (e.memo->CanUndo()) {
            e.memo->Undo();
            PaintToBitmap(e.memo);
        }
        const bool undone = e.memo->Lines()->Get(0) == line;
        while (e.memo->CanRedo()) {
            e.memo->Redo();
            PaintToBitmap(e.memo);
        }
        const bool redone = e.memo->Lines()->Get(0) == model;
        if (!(same && text && undone && redone)) {
            ++failures;
            ADD_FAILURE() << "seed " << run << ": picture " << same << ", text " << text << ", undo " << undone
                          << ", redo " << redone;
        }
    }
    EXPECT_EQ(failures, 0);
}

// Keystrokes far apart in a long line, at a third and at two thirds of it, each with its paint
// where it is: letters typed into a word leave what the scan read past the word as it was, so
// the view at the other place resumes near it and the work does not grow with the line. With
// URL detection on and off, in words and inside a URL; each picture is a fresh read's.
TEST(MemoLongLines, KeystrokesFarApartReadNearEach)
{
    const struct {
        const char* name;
        bool urls;
        bool url;  // the line is one URL
    } kinds[] = {{"words", false, false}, {"words, URL detection", true, false}, {"one URL", true, true}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        long long readAt[2] = {0, 0};
        for (int big = 0; big < 2; ++big) {
            const std::size_t size = big ? 4u << 20 : 1u << 20;
            std::string line = k.url ? OnePieceText(kOnePieceLines[0], size) : Words(size);
            if (!k.urls)
                for (std::size_t at = 0; (at = line.find("//", at)) != std::string::npos;) line[at + 1] = '-';
            LogEditor e(520);
            e.memo->SetUrlAware(k.urls);
            e.SetLines({line, "short"});
            // A letter inside a word (or the URL) near a column.
            auto wordAt = [&](std::size_t near) {
                std::size_t p = k.url ? near : line.find("plain", near) + 2;
                while (!std::isalpha(static_cast<unsigned char>(line[p - 1])) ||
                       !std::isalpha(static_cast<unsigned char>(line[p])))
                    ++p;
                return p;
            };
            auto typeAt = [&](std::size_t at, char c) {
                e.memo->SetCursor(int(at), 0);
                PaintToBitmap(e.memo);
                SendChar(e.memo, c);
                line.insert(at, 1, c);
                PaintToBitmap(e.memo);
            };
            // Both places read once, then alternated.
            typeAt(wordAt(size / 3), 'q');
            typeAt(wordAt(2 * size / 3), 'q');
            auto read = [&] { return e.memo->TokenizedChars() + e.memo->PieceScannedChars(); };
            const long long before = read();
            for (int i = 0; i < 3; ++i) {
                typeAt(wordAt(size / 3), 'r');
                typeAt(wordAt(2 * size / 3), 's');
            }
            readAt[big] = read() - before;
            ASSERT_TRUE(e.memo->Lines()->Get(0) == line);
            EXPECT_TRUE(SamePixels(*PaintToBitmap(e.memo), *FreshPaint({line, "short"}, e.memo->LeftCol(), k.urls),
                                   e.memo->EditorRect()));
        }
        EXPECT_LT(readAt[1], 2 * readAt[0] + 20000);
        EXPECT_LT(readAt[1], 400000);
    }
}

// Every way of editing a selection in the middle of a long line, and the first keystroke in
// its middle after it was loaded, each with its paint, moves and reads near the edit: the
// line is neither joined nor copied whole, and the work at 4 MB is that at 1 MB. The text
// and the picture are a fresh editor's. (The line is the last: no line below needs the state
// it ends in, which an edit of quotes or comments would have it read on to its end for.)
TEST(MemoLongLines, EditsOfASelectionInTheMiddleWorkNearIt)
{
    const struct {
        const char* name;
        std::size_t length;  // of the selection
        std::function<void(TExMemo&, std::size_t)> edit;
        std::function<void(std::string&, std::size_t)> model;
    } paths[] = {
        {"the first keystroke", 0, [](TExMemo& m, std::size_t) { SendChar(&m, 'x'); },
         [](std::string& t, std::size_t at) { t.insert(at, 1, 'x'); }},
        {"deleted", 100, [](TExMemo& m, std::size_t) { m.DeleteSelection(); },
         [](std::string& t, std::size_t at) { t.erase(at, 100); }},
        {"cut", 100, [](TExMemo& m, std::size_t) { m.CutToClipBoard(); },
         [](std::string& t, std::size_t at) { t.erase(at, 100); }},
        {"copied", 100, [](TExMemo& m, std::size_t) { m.CopyToClipBoard(); }, [](std::string&, std::size_t) {}},
        {"typed over", 100, [](TExMemo& m, std::size_t) { SendChar(&m, 'x'); },
         [](std::string& t, std::size_t at) { t.replace(at, 100, "x"); }},
        {"pasted over", 100, [](TExMemo& m, std::size_t) { m.InsertText("pasted"); },
         [](std::string& t, std::size_t at) { t.replace(at, 100, "pasted"); }},
        {"dragged 20 to the left", 20,
         [](TExMemo& m, std::size_t at) {
             const TRect cell = m.CellRect(int(at - 20) - m.LeftCol(), 0);
             m.DragDrop(&m, cell.Left + 1, cell.Top + 2);
         },
         [](std::string& t, std::size_t at) {
             const std::string moved = t.substr(at, 20);
             t.erase(at, 20);
             t.insert(at - 20, moved);
         }},
    };
    for (const auto& p : paths) {
        for (const bool urls : {false, true}) {
            SCOPED_TRACE(std::string(p.name) + (urls ? ", URL detection" : ""));
            long long workAt[2] = {0, 0};
            for (int big = 0; big < 2; ++big) {
                const std::size_t size = big ? 4u << 20 : 1u << 20;
                std::string line = Words(size);
                if (!urls)
                    for (std::size_t at = 0; (at = line.find("//", at)) != std::string::npos;) line[at + 1] = '-';
                LogEditor e(520);
                e.memo->SetUrlAware(urls);
                e.SetLines({line});
                const std::size_t mid = line.find("plain", size / 2);
                e.memo->SetCursor(int(mid), 0);
                if (p.length) e.memo->SetSelection(int(mid), 0, int(mid + p.length), 0);
                PaintToBitmap(e.memo);
                auto work = [&] {
                    return e.memo->Lines()->CharsMoved() + e.memo->TokenizedChars() + e.memo->PieceScannedChars();
                };
                const long long before = work();
                p.edit(*e.memo, mid);
                PaintToBitmap(e.memo);
                workAt[big] = work() - before;
                p.model(line, mid);
                ASSERT_TRUE(e.memo->Lines()->Get(0) == line);
                e.memo->ClearSelection();
                EXPECT_TRUE(SamePixels(*PaintToBitmap(e.memo), *FreshPaint({line}, e.memo->LeftCol(), urls),
                                       e.memo->EditorRect()));
            }
            EXPECT_LT(workAt[1], 2 * workAt[0] + 20000);
            EXPECT_LT(workAt[1], 200000);
        }
    }
}

// A search in a long line reads it a stretch at a time: what lies across two stretches is
// found, down and up, with the whole-word rule, at the places a search of the line whole finds.
TEST(MemoLongLines, ASearchFindsWhatLiesAcrossTheStretchesItReads)
{
    std::string line(300000, 'a');
    for (std::size_t at = 1000; at < line.size(); at += 1000) line[at] = ' ';
    for (std::size_t at : {65530u, 131068u, 196605u}) line.replace(at, 6, "needle");
    line.replace(262140, 8, " needle ");
    LogEditor e(520);
    e.memo->SetUrlAware(false);
    e.SetLines({line});
    const std::size_t last = line.rfind("needle"), first = line.find("needle"), whole = line.find(" needle ") + 1;
    const struct {
        const char* name;
        TFindOptions options;
        int fromX;
        std::size_t found;
    } cases[] = {{"down", TFindOptions(frDown), 0, first},
                 {"up", TFindOptions(0), int(line.size()), last},
                 {"down, whole words", TFindOptions(int(frDown) | int(frWholeWord)), 0, whole},
                 {"up, whole words", TFindOptions(frWholeWord), int(line.size()), whole}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        e.memo->SetCursor(c.fromX, 0);
        EXPECT_EQ(e.memo->FindText("needle", c.options), int(c.found));
        EXPECT_EQ(e.memo->CurX(), int(c.found));
    }
}

namespace {

// A paragraph of random letters without a blank between two short lines, wrapped at the log
// window's margin or at the editor's width: every row is a hard cut. The text is kept beside
// the editor (reading the editor's rows would cut them all first).
struct HardCutEditor : LogEditor {
    HardCutEditor(std::size_t size, TWordWrap wrap) : HardCutEditor({"head", Letters(size), "tail"}, wrap) {}
    HardCutEditor(const std::vector<std::string>& lines, TWordWrap wrap)
        : LogEditor(wrap == wwClientWidth ? 700 : 1000), text(lines)
    {
        memo->SetWordWrap(wrap);
        SetLines(lines);
    }
    static std::string Letters(std::size_t size)
    {
        std::mt19937 rnd(11);
        std::string s(size, 'a');
        for (char& c : s) c = char('a' + rnd() % 26);
        return s;
    }
    // The caret at column col of the long paragraph (or of another), and a paint there.
    void CaretAt(std::size_t col, int paragraph = 1)
    {
        const TPoint p = memo->StoredPos(int(col), paragraph);
        memo->SetCursor(p.X, p.Y);
        PaintToBitmap(memo);
    }
    std::vector<std::string> text;
};

// The editor's view against a fresh editor given the same text, the same top row and the
// same caret: the same picture and the caret at the same place of the text.
void ExpectAsFresh(HardCutEditor& e, TWordWrap wrap, const char* step)
{
    SCOPED_TRACE(step);
    const auto seen = PaintToBitmap(e.memo);
    HardCutEditor fresh(e.text, wrap);
    const TPoint caret = e.memo->TextPos(e.memo->CurX(), e.memo->CurY());
    const TPoint p = fresh.memo->StoredPos(caret.X, caret.Y);
    fresh.memo->SetCursor(p.X, p.Y);
    if (e.memo->HasSelection()) {
        int sx, sy, ex, ey;
        e.memo->GetSelection(sx, sy, ex, ey);
        const TPoint a = e.memo->TextPos(sx, sy), b = e.memo->TextPos(ex, ey);
        const TPoint fa = fresh.memo->StoredPos(a.X, a.Y), fb = fresh.memo->StoredPos(b.X, b.Y);
        fresh.memo->SetSelection(fa.X, fa.Y, fb.X, fb.Y);
    }
    fresh.memo->SetTopLine(e.memo->TopLine());
    // (A top set within the last page goes half a page past it; the scroll bar goes to it.)
    if (fresh.memo->TopLine() != e.memo->TopLine()) fresh.memo->DoScroll(SB_VERT, e.memo->TopLine() - fresh.memo->TopLine());
    ASSERT_EQ(fresh.memo->TopLine(), e.memo->TopLine());
    EXPECT_TRUE(SamePixels(*seen, *PaintToBitmap(fresh.memo), e.memo->EditorRect()));
    EXPECT_EQ(fresh.memo->TextPos(fresh.memo->CurX(), fresh.memo->CurY()), caret);
}

}  // namespace

// Keystrokes far apart in a paragraph without a blank, word wrap on: the first reaches the
// second place with a cut that goes a little past the view only (the rows between are cut when
// a reader reaches them), whatever the paragraph's length; edits there at the rows' cuts and
// across them, their undo and redo, the undo of the first one, a view between the two places
// and a search up across them all show what a fresh editor shows, in both wrap modes.
TEST(MemoLongLines, EditsFarApartInAParagraphWithoutABlankCutNearEach)
{
    struct Case {
        const char* name;
        int offset;  // columns from a cut of a fresh wrap near two thirds of the paragraph
        std::function<void(HardCutEditor&, std::size_t)> edit;  // at the column, on the editor and its text
    };
    auto type = [](const std::string& s) {
        return [s](HardCutEditor& e, std::size_t at) {
            for (char c : s) SendChar(e.memo, c);
            e.text[1].insert(at, s);
        };
    };
    const Case cases[] = {
        {"a letter at a row's start", 0, type("y")},
        {"a letter before a cut", -1, type("y")},
        {"a paste across a cut", -40, type(std::string(100, 'p'))},
        {"a blank", 3, type(" ")},
        {"delete at a cut", -1,
         [](HardCutEditor& e, std::size_t at) {
             SendKey(e.memo, VK_DELETE);
             e.text[1].erase(at, 1);
         }},
        {"backspace at a row's start", 0,
         [](HardCutEditor& e, std::size_t at) {
             SendKey(e.memo, VK_BACK);
             e.text[1].erase(at - 1, 1);
         }},
        {"a selection across two cuts deleted", -5,
         [](HardCutEditor& e, std::size_t at) {
             const TPoint to = e.memo->StoredPos(int(at) + 170, 1);
             e.memo->SetSelection(e.memo->CurX(), e.memo->CurY(), to.X, to.Y);
             e.memo->DeleteSelection();
             e.text[1].erase(at, 170);
         }},
        {"a line break", 7,
         [](HardCutEditor& e, std::size_t at) {
             SendKey(e.memo, VK_RETURN);
             e.text.insert(e.text.begin() + 2, e.text[1].substr(at));
             e.text[1].resize(at);
         }},
    };
    for (TWordWrap wrap : {wwRightMargin, wwClientWidth}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (wrap == wwRightMargin ? ", at the margin" : ", at the width"));
            long long cut[2] = {};
            const std::size_t sizes[] = {std::size_t(1) << 19, std::size_t(1) << 21};
            for (int big = 0; big < 2; ++big) {
                HardCutEditor e(sizes[big], wrap);
                const std::vector<std::string> loaded = e.text;
                const std::size_t size = sizes[big], w = std::size_t(e.memo->Lines()->LineLength(1));
                ASSERT_GT(w, 20u);
                e.CaretAt(size / 3);
                SendChar(e.memo, 'x');
                e.text[1].insert(size / 3, 1, 'x');
                PaintToBitmap(e.memo);
                ASSERT_TRUE(e.memo->Lines()->HasShortPieces());
                const std::size_t at = (2 * size / 3) / w * w + std::size_t(c.offset);
                const long long before = e.memo->WrappedChars();
                e.CaretAt(at);
                cut[big] = e.memo->WrappedChars() - before;
                ExpectAsFresh(e, wrap, "far caret");
                c.edit(e, at);
                ExpectAsFresh(e, wrap, "edit");
                const std::vector<std::string> edited = e.text;
                e.memo->Undo();
                e.text = loaded;
                e.text[1].insert(size / 3, 1, 'x');
                ExpectAsFresh(e, wrap, "undo");
                e.memo->Redo();
                e.text = edited;
                ExpectAsFresh(e, wrap, "redo");
                // The first keystroke taken back, far above the view.
                e.memo->Undo();
                e.memo->Undo();
                e.text = loaded;
                ExpectAsFresh(e, wrap, "both undone");
                e.memo->Redo();
                e.text[1].insert(size / 3, 1, 'x');
                ExpectAsFresh(e, wrap, "the first redone");
                e.memo->Redo();
                e.text = edited;
                ExpectAsFresh(e, wrap, "both redone");
                // A view between the two places.
                e.memo->SetTopLine(e.memo->TopLine() - int(size / w / 6));
                ExpectAsFresh(e, wrap, "a view between");
                EXPECT_TRUE(Unwrapped(*e.memo) == e.text);
                EXPECT_TRUE(Stored(*e.memo) == Stored(*HardCutEditor(e.text, wrap).memo));
            }
            // Four times the paragraph, about the same cut.
            EXPECT_LT(cut[1], 2 * cut[0] + 1000);
            EXPECT_LT(cut[1], (long long)(sizes[1] / 8));
        }
    }
}

// A search up from the second of two places far apart in a paragraph without a blank finds
// across the rows left between them what a fresh editor finds there, and leaves its rows.
TEST(MemoLongLines, ASearchUpAcrossRowsLeftBetweenFindsAsAFreshEditor)
{
    for (TWordWrap wrap : {wwRightMargin, wwClientWidth}) {
        SCOPED_TRACE(wrap == wwRightMargin ? "at the margin" : "at the width");
        const std::size_t size = std::size_t(1) << 20;
        HardCutEditor e(size, wrap);
        e.CaretAt(size / 3);
        SendChar(e.memo, 'x');
        e.text[1].insert(size / 3, 1, 'x');
        e.CaretAt(2 * size / 3);
        SendChar(e.memo, 'y');
        e.text[1].insert(2 * size / 3, 1, 'y');
        PaintToBitmap(e.memo);
        const std::size_t target = size / 2;
        const std::string needle = e.text[1].substr(target, 12);
        ASSERT_EQ(e.text[1].rfind(needle, 2 * size / 3), target);
        HardCutEditor fresh(e.text, wrap);
        const TPoint from = e.memo->TextPos(e.memo->CurX(), e.memo->CurY()), p = fresh.memo->StoredPos(from.X, from.Y);
        fresh.memo->SetCursor(p.X, p.Y);
        const int found = e.memo->FindText(needle, TFindOptions(0));
        EXPECT_GE(found, 0);
        EXPECT_EQ(found, fresh.memo->FindText(needle, TFindOptions(0)));
        const TPoint at = e.memo->TextPos(e.memo->CurX(), e.memo->CurY());
        EXPECT_EQ(at, fresh.memo->TextPos(fresh.memo->CurX(), fresh.memo->CurY()));
        EXPECT_TRUE((at == TPoint{int(target), 1} || at == TPoint{int(target + 12), 1}));
        ExpectAsFresh(e, wrap, "found");
        EXPECT_TRUE(Stored(*e.memo) == Stored(*HardCutEditor(e.text, wrap).memo));
    }
}

namespace {

// The text as the rows hold it, read without cutting them first.
std::vector<std::string> HeldText(TExMemo& m)
{
    std::vector<std::string> out;
    for (const auto& l : m.Lines()->WorkLines()) {
        if (l.wrapped && !out.empty())
            out.back() += l.text;
        else
            out.push_back(l.text);
    }
    return out;
}

}  // namespace

// Random edits at places far apart in a paragraph without a blank (keys, blanks, deletes,
// selections deleted, line breaks, undo and redo, views scrolled between), each followed by
// its paint: after every step the view and the caret are those of a fresh editor given the
// same text, wrapped at the log window's margin and at the editor's width, with trimming on
// and off. The seed is printed on failure; MEMO_SEED runs that seed (MEMO_RUNS: that many from
// it on) in each set-up.
TEST(MemoLongLines, RandomEditsFarApartWithoutABlankShowWhatAFreshEditorShows)
{
    const unsigned base = std::getenv("MEMO_SEED") ? unsigned(std::atoi(std::getenv("MEMO_SEED"))) : 0u;
    const unsigned runs = std::getenv("MEMO_RUNS") ? unsigned(std::atoi(std::getenv("MEMO_RUNS"))) : 1u;
    const struct {
        TWordWrap wrap;
        bool trim;
        unsigned seed;
    } setups[] = {{wwRightMargin, false, 110u}, {wwClientWidth, false, 109u}, {wwRightMargin, true, 114u}, {wwClientWidth, true, 111u}};
    for (const auto& setup : setups)
    for (unsigned run = 0; run < runs && !HasFailure(); ++run) {
        const TWordWrap wrap = setup.wrap;
        const unsigned seed = (base ? base : setup.seed) + run;
        SCOPED_TRACE("seed " + std::to_string(seed) + (wrap == wwRightMargin ? ", at the margin" : ", at the width") +
                     (setup.trim ? ", trimming" : ""));
        std::mt19937 rnd(seed);
        HardCutEditor e(std::size_t(1) << 18, wrap);
        e.memo->TrimTrailingSpaces = setup.trim;
        auto pick = [&](int n) { return int(rnd() % unsigned(n)); };
        for (int step = 0; step < 160 && !HasFailure(); ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            const int action = pick(12);
            if (action < 3) {
                // To a place far from the last: a sixth of the text a step, in any paragraph.
                std::size_t total = 0;
                for (const std::string& l : e.text) total += l.size();
                std::size_t at = std::size_t(rnd()) % (total + 1);
                int p = 0;
                while (p + 1 < int(e.text.size()) && at > e.text[std::size_t(p)].size()) at -= e.text[std::size_t(p++)].size();
                e.CaretAt(std::min(at, e.text[std::size_t(p)].size()), p);
                continue;
            }
            e.memo->ClearSelection();  // an undo gives a deleted selection back selected
            const TPoint c = e.memo->TextPos(e.memo->CurX(), e.memo->CurY());
            std::string& line = e.text[std::size_t(c.Y)];
            const std::size_t col = std::min(std::size_t(c.X), line.size());
            switch (action) {
            case 3:
            case 4: {
                const char ch = char('a' + pick(26));
                SendChar(e.memo, ch);
                line.insert(col, 1, ch);
                break;
            }
            case 5:
                if (col < line.size()) {
                    SendKey(e.memo, VK_DELETE);
                    line.erase(col, 1);
                }
                break;
            case 6:
                if (col > 0) {
                    SendKey(e.memo, VK_BACK);
                    line.erase(col - 1, 1);
                }
                break;
            case 7:
                if (col + 300 < line.size()) {
                    const TPoint to = e.memo->StoredPos(int(col) + 300, c.Y);
                    e.memo->SetSelection(e.memo->CurX(), e.memo->CurY(), to.X, to.Y);
                    e.memo->DeleteSelection();
                    line.erase(col, 300);
                }
                break;
            case 8:
                if (pick(4) == 0) {
                    SendKey(e.memo, VK_RETURN);
                    // The new line takes the blanks that begin the line (up to the caret) in
                    // place of those that began the rest.
                    std::string rest = line.substr(col);
                    if (e.memo->AutoIndent) {
                        rest.erase(0, std::min(rest.find_first_not_of(' '), rest.size()));
                        rest.insert(0, std::min(std::min(line.find_first_not_of(' '), line.size()), col), ' ');
                    }
                    line.resize(col);
                    e.text.insert(e.text.begin() + c.Y + 1, rest);
                } else if (pick(3) == 0 && col < line.size()) {  // (a blank at a line's end is trimmed)
                    SendChar(e.memo, ' ');
                    line.insert(col, 1, ' ');
                }
                break;
            case 9:
                e.memo->Undo();
                e.text = HeldText(*e.memo);
                break;
            case 10:
                e.memo->Redo();
                e.text = HeldText(*e.memo);
                break;
            default:
                e.memo->SetTopLine(pick(std::max(1, e.memo->Lines()->Count())));
                break;
            }
            PaintToBitmap(e.memo);
            // The text typed, but for blanks at a line's end, which the caret may trim.
            const std::vector<std::string> held = HeldText(*e.memo);
            auto trimmed = [](std::vector<std::string> t) {
                for (std::string& l : t) l.erase(l.find_last_not_of(' ') + 1);
                return t;
            };
            ASSERT_TRUE(trimmed(held) == trimmed(e.text));
            e.text = held;
            ExpectAsFresh(e, wrap, "step");
        }
        EXPECT_TRUE(Stored(*e.memo) == Stored(*HardCutEditor(e.text, wrap).memo));
    }
}

// Splices of a line held in parts that empty whole parts, span several, cut one grown too
// long, or take all: the text, and every slice read by the parts' ends, are as a plain
// string given the same edits.
TEST(MemoLongLines, SplicesOfALineInPartsKeepItsTextAndEnds)
{
    constexpr std::size_t kPart = 16 * 1024;
    std::string plain;
    for (std::size_t i = 0; i < 13 * kPart; ++i) plain.push_back(char('a' + i * 7 % 26));
    TExMemoStrings store;
    store.Add(plain);
    struct Step {
        const char* name;
        std::size_t at, erase;
        std::string put;
    };
    const Step steps[] = {
        {"the first part emptied", 0, kPart, {}},
        {"a part in the middle emptied", 4 * kPart, kPart, {}},
        {"the last part emptied", 10 * kPart, kPart, {}},
        {"across three parts", 2 * kPart - 10, 2 * kPart + 20, "xyz"},
        {"a part grown too long is cut", 3 * kPart + 5, 0, std::string(3 * kPart, 'q')},
        {"up to the end", 7 * kPart, std::string::npos, "end"},
        {"near the end", 7 * kPart - 3, 4, "uv"},
        {"all of it", 0, std::string::npos, {}},
        {"into nothing", 0, 0, std::string(5 * kPart, 'r')},
        {"in the middle again", 2 * kPart + 1, 3, "w"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        const std::size_t at = std::min(s.at, plain.size()), erase = std::min(s.erase, plain.size() - at);
        plain.replace(at, erase, s.put);
        store.Splice(0, at, erase, s.put);
        ASSERT_EQ(store.Get(0), plain);
        for (std::size_t x = 0; x < plain.size(); x += kPart / 3)
            ASSERT_EQ(store.Slice(0, x, 40), plain.substr(x, 40)) << "at " << x;
    }
    // A fixed sample of random splices near part ends.
    std::mt19937 rng(122);
    for (int step = 0; step < 300; ++step) {
        const std::size_t n = plain.size();
        const std::size_t base = n ? rng() % (n / kPart + 1) * kPart : 0;
        const std::size_t at = std::min(n, base + rng() % 5 - std::min<std::size_t>(base, 2));
        const std::size_t erase = std::min(n - at, std::size_t(rng() % 3 == 0 ? rng() % (3 * kPart) : rng() % 8));
        const std::string put(rng() % 4 == 0 ? rng() % (2 * kPart) : rng() % 6, char('A' + step % 26));
        plain.replace(at, erase, put);
        store.Splice(0, at, erase, put);
        ASSERT_EQ(store.Slice(0, 0, std::string::npos), plain) << "step " << step;
        ASSERT_EQ(store.LineLength(0), int(plain.size())) << "step " << step;
    }
}

// Enter, a paste of lines, Ctrl+Y and the joins of Backspace and Delete at a long line, each
// with its paint, undo and redo, move and write near the edit: the line's parts move between
// lines, its text is neither copied nor joined whole, and the work at 4 MB is that at 1 MB.
// The lines and the picture are a fresh editor's, and undo gives the lines back. (A line below
// the long one needs the state it ends in, which the paint reads on to its end for: there only
// the store's work is counted.)
TEST(MemoLongLines, SplittingAndJoiningALongLineWorkNearTheEdit)
{
    using Lines = std::vector<std::string>;
    const auto enter = [](TExMemo& m, std::size_t at) {
        m.SetCursor(int(at), 0);
        SendKey(&m, VK_RETURN);
    };
    const auto split = [](Lines& t, std::size_t at) {
        t.insert(t.begin() + 1, t[0].substr(at));
        t[0].erase(at);
    };
    const auto joined = [](Lines& t, std::size_t) {
        t[0] += t[1];
        t.erase(t.begin() + 1);
    };
    const struct {
        const char* name;
        int layout;  // the long line alone, after a short one, or before one
        bool storeOnly;
        std::function<void(TExMemo&, std::size_t)> edit;  // at column at of the long line
        std::function<void(Lines&, std::size_t)> model;
    } cases[] = {
        {"Enter in the middle", 0, false, enter, split},
        {"a paste of three lines in the middle", 0, false,
         [](TExMemo& m, std::size_t at) {
             m.SetCursor(int(at), 0);
             m.InsertText("first\r\nsecond\r\nthird");
         },
         [](Lines& t, std::size_t at) {
             t.insert(t.begin() + 1, {"second", "third" + t[0].substr(at)});
             t[0] = t[0].substr(0, at) + "first";
         }},
        {"Ctrl+Y of the line", 1, false,
         [](TExMemo& m, std::size_t) {
             m.SetCursor(0, 1);
             SendKey(&m, 'Y', ssCtrl);
         },
         [](Lines& t, std::size_t) { t.erase(t.begin() + 1); }},
        {"Ctrl+Y of the line before a short one", 2, true,
         [](TExMemo& m, std::size_t) {
             m.SetCursor(0, 0);
             SendKey(&m, 'Y', ssCtrl);
         },
         [](Lines& t, std::size_t) { t.erase(t.begin()); }},
        {"Enter in the middle before a short line", 2, true, enter, split},
        {"Backspace at its start", 1, false,
         [](TExMemo& m, std::size_t) {
             m.SetCursor(0, 1);
             SendKey(&m, VK_BACK);
         },
         joined},
        {"Delete at the end of the line before", 1, false,
         [](TExMemo& m, std::size_t) {
             m.SetCursor(5, 0);
             SendKey(&m, VK_DELETE);
         },
         joined},
    };
    for (const auto& c : cases) {
        for (const bool urls : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (urls ? ", URL detection" : ""));
            long long workAt[2] = {0, 0};
            for (int big = 0; big < 2; ++big) {
                const std::size_t size = big ? 4u << 20 : 1u << 20;
                const std::string line = Words(size);
                const Lines before = c.layout == 0 ? Lines{line} : c.layout == 1 ? Lines{"start", line} : Lines{line, "short"};
                Lines after = before;
                const std::size_t at = line.find("plain", size / 2) + 2;
                c.model(after, at);
                LogEditor e(520);
                e.memo->SetUrlAware(urls);
                e.SetLines(before);
                e.memo->SetCursor(int(at), c.layout == 1 ? 1 : 0);
                PaintToBitmap(e.memo);
                TExMemoStrings* store = e.memo->Lines();
                auto work = [&] {
                    return store->CharsMoved() + store->CharsWritten() +
                           (c.storeOnly ? 0 : e.memo->TokenizedChars() + e.memo->PieceScannedChars());
                };
                const long long start = work();
                c.edit(*e.memo, at);
                PaintToBitmap(e.memo);
                e.memo->Undo();
                PaintToBitmap(e.memo);
                e.memo->Redo();
                PaintToBitmap(e.memo);
                workAt[big] = work() - start;
                ASSERT_EQ(store->Count(), int(after.size()));
                for (int y = 0; y < store->Count(); ++y) ASSERT_TRUE(store->Get(y) == after[std::size_t(y)]) << y;
                EXPECT_TRUE(SamePixels(*PaintToBitmap(e.memo), *FreshPaint(after, e.memo->LeftCol(), urls),
                                       e.memo->EditorRect()));
                e.memo->Undo();
                ASSERT_EQ(store->Count(), int(before.size()));
                for (int y = 0; y < store->Count(); ++y) ASSERT_TRUE(store->Get(y) == before[std::size_t(y)]) << y;
            }
            EXPECT_LT(workAt[1], 2 * workAt[0] + 20000);
            EXPECT_LT(workAt[1], 200000);
        }
    }
}

// Lines held in parts split, joined, spliced, held and put back at random give the lines the
// same edits give plain strings: texts, lengths, the longest line and the lines that carry a
// state on. A text held keeps what it held while the line it came from changes. A fixed
// sample; MEMO_PARTS_STEPS=n takes n steps.
TEST(MemoLongLines, LinesInPartsSplitAndJoinAsPlainText)
{
    const char* env = std::getenv("MEMO_PARTS_STEPS");
    const int steps = env ? std::atoi(env) : 400;
    std::mt19937 rng(136);
    auto text = [&rng](std::size_t n) {
        std::string s(n, 'a');
        for (char& ch : s) ch = rng() % 100000 == 0 ? '~' : "abcdefgh ij<k!-l"[rng() % 16];
        return s;
    };
    std::vector<std::string> model = {text(200000), "short", text(70000)};
    TExMemoStrings store;
    store.SetCarryMarks("<!--", "~");
    for (const std::string& l : model) store.Add(l);
    std::vector<std::pair<TExMemoStrings::THeldText, std::string>> held;
    auto pick = [&rng](std::size_t n) { return n ? rng() % n : 0; };
    for (int step = 0; step < steps; ++step) {
        const int y = int(pick(model.size()));
        std::string& line = model[std::size_t(y)];
        const int kind = int(rng() % 6);
        if (kind == 0) {
            const std::size_t at = pick(line.size() + 1);
            model.insert(model.begin() + y + 1, line.substr(at));
            model[std::size_t(y)].erase(at);
            store.SplitLine(y, at);
        } else if (kind == 1 && y + 1 < int(model.size())) {
            const std::size_t blanks = rng() % 3;
            line += std::string(blanks, ' ') + model[std::size_t(y + 1)];
            model.erase(model.begin() + y + 1);
            store.JoinNext(y, blanks);
        } else if (kind == 2) {
            const std::size_t at = pick(line.size() + 1), erase = std::min(line.size() - at, std::size_t(rng() % 40000));
            const std::string put = text(rng() % 3 == 0 ? rng() % 70000 : rng() % 20);
            line.replace(at, erase, put);
            store.Splice(y, at, erase, put);
        } else if (kind == 3) {
            held.emplace_back(store.Held(y), line);
        } else if (kind == 4 && !held.empty()) {
            const std::size_t k = pick(held.size());
            const int to = int(pick(model.size() + 1));
            model.insert(model.begin() + to, held[k].second);
            store.DoInsertHeld(to, held[k].first);
        } else if (kind == 5 && !held.empty()) {
            const std::size_t k = pick(held.size());
            line = held[k].second;
            store.DoPutHeld(y, held[k].first);
        }
        if (held.size() > 6) held.erase(held.begin());
        ASSERT_EQ(store.Count(), int(model.size())) << "step " << step;
        std::size_t longest = 0;
        for (int i = 0; i < store.Count(); ++i) {
            const std::string& m = model[std::size_t(i)];
            longest = std::max(longest, m.size());
            ASSERT_EQ(store.LineLength(i), int(m.size())) << "step " << step << " line " << i;
            ASSERT_TRUE(store.Slice(i, 0, std::string::npos) == m) << "step " << step << " line " << i;
            const bool carries = m.find("<!--") != std::string::npos || m.find('~') != std::string::npos;
            ASSERT_EQ(store.IsCarryLine(i), carries) << "step " << step << " line " << i;
        }
        ASSERT_EQ(store.MaxLength(), int(longest)) << "step " << step;
        for (const auto& [h, t] : held) ASSERT_EQ(h.Size(), t.size()) << "step " << step;
    }
}

// A long line cut by Enter and joined back with nothing edited between keeps what was read
// of it: End then reads near the view. Joined after an edit of either half, it is read
// again. Either way End draws what a fresh editor draws.
TEST(MemoLongLines, ALineCutAndJoinedBackKeepsWhatWasReadOfIt)
{
    for (const bool urls : {true, false}) {
        SCOPED_TRACE(urls ? "URL detection on" : "URL detection off");
        std::string line = Words(1u << 20);
        // Without URL detection the slashes of a URL open a line comment: the rest of the line.
        if (!urls)
            for (std::size_t p = line.find("//"); p != std::string::npos; p = line.find("//", p)) line[p + 1] = '.';
        const std::size_t mid = line.find("plain", line.size() / 2) + 2;
        // After a blank: Enter takes it from the cut line's end, and its undo puts it back.
        const std::size_t afterBlank = line.find("plain words", line.size() / 2) + 6;
        std::string quoted = line;
        quoted[mid] = '\'';  // every quote after it flips
        const struct {
            const char* name;
            std::function<void(TExMemo&)> join;
            const std::string* after;
            bool near;             // End reads near the view
            bool blank = false;    // cut after a blank
            bool paintCut = true;  // the two lines painted before they join
        } cases[] = {
            {"undo, cut after a blank", [](TExMemo& m) { m.Undo(); }, &line, true, true},
            {"undo, the cut not painted", [](TExMemo& m) { m.Undo(); }, &line, true, false, false},
            {"undo, cut after a blank not painted", [](TExMemo& m) { m.Undo(); }, &line, true, true, false},
            {"undo, redo and undo again, cut after a blank",
             [](TExMemo& m) {
                 m.Undo();
                 PaintToBitmap(&m);
                 m.Redo();
                 PaintToBitmap(&m);
                 m.Undo();
             },
             &line, true, true},
            {"undo", [](TExMemo& m) { m.Undo(); }, &line, true},
            {"backspace at the new line's start",
             [](TExMemo& m) {
                 m.SetCursor(0, 1);
                 SendKey(&m, VK_BACK);
             },
             &line, true},
            {"delete at the cut line's end",
             [mid](TExMemo& m) {
                 m.SetCursor(int(mid), 0);
                 SendKey(&m, VK_DELETE);
             },
             &line, true},
            {"a quote typed over the new line's first letter, then backspace at its start",
             [](TExMemo& m) {
                 m.SetCursor(0, 1);
                 SendKey(&m, VK_INSERT);
                 SendChar(&m, '\'');
                 SendKey(&m, VK_INSERT);
                 PaintToBitmap(&m);
                 m.SetCursor(0, 1);
                 SendKey(&m, VK_BACK);
             },
             &quoted, false},
        };
        for (const auto& c : cases)
            for (const bool last : {false, true}) {
                SCOPED_TRACE(c.name);
                SCOPED_TRACE(last ? "the last line" : "a line after it");
                std::vector<std::string> lines = {line, "short"}, after = {*c.after, "short"};
                if (last) {
                    lines.pop_back();
                    after.pop_back();
                }
                LogEditor e(520);
                e.memo->SetUrlAware(urls);
                e.SetLines(lines);
                SendKey(e.memo, VK_END);
                PaintToBitmap(e.memo);
                const std::size_t cut = c.blank ? afterBlank : mid;
                e.memo->SetCursor(int(cut), 0);
                PaintToBitmap(e.memo);
                SendKey(e.memo, VK_RETURN);
                if (c.paintCut) PaintToBitmap(e.memo);
                c.join(*e.memo);
                ASSERT_EQ(e.memo->Lines()->Count(), int(lines.size()));
                ASSERT_TRUE(e.memo->Lines()->Get(0) == *c.after);
                e.memo->SetCursor(int(cut), 0);
                PaintToBitmap(e.memo);
                auto read = [&] { return e.memo->TokenizedChars() + e.memo->PieceScannedChars(); };
                const long long before = read();
                SendKey(e.memo, VK_END);
                auto painted = PaintToBitmap(e.memo);
                if (c.near) {
                    EXPECT_LT(read() - before, 20000);
                }
                EXPECT_TRUE(SamePixels(*painted, *FreshPaint(after, e.memo->LeftCol(), urls), e.memo->EditorRect()));
            }
    }
}

// ---------------------------------------------------------------- resume points read ahead

namespace {

// A random long line of the log styler's runs: words, keywords, numbers, blanks, commas and
// URLs, and about one in every `rare` runs one that changes the state after it (a quote of
// either kind, an escaped quote, a comment opened or closed).
std::string RandomRuns(std::mt19937& rnd, std::size_t size, unsigned rare)
{
    static const char* const kPlain[] = {"word ", "ERROR: ", "NOTE ", "12.5 ", "0x1F ", ", ", "http://example.org/a?b=1 ",
                                         "www.x.org ", "  ", "plain", ";", "1.2.3 "};
    static const char* const kStates[] = {"'", "\"", "'", "\"", "<!-- ", "--> ", "--> ", "\\'"};
    std::string s;
    while (s.size() < size)
        s += rnd() % rare == 0 ? kStates[rnd() % (sizeof kStates / sizeof *kStates)]
                               : kPlain[rnd() % (sizeof kPlain / sizeof *kPlain)];
    s.resize(size);
    return s;
}

// Each resume point the editor keeps for line 0 against a read of the whole line from its
// start: the styles of the characters after it and the state at the line's end.
void ExpectPointsAsReadFromTheStart(LogEditor& e, const std::string& line, const char* step)
{
    SCOPED_TRACE(step);
    TTokenizerSetup setup;
    setup.styler = e.styler;
    setup.urlAware = e.memo->UrlAware();
    setup.isURL = [&e](std::string_view s) { return e.memo->WordIsURL(s); };
    setup.urlReads = e.memo->WordIsURLReads();
    setup.Prepare();
    const TLineTokenizer tok(setup);
    auto styles = [&](const TTokenMark& from, std::size_t stop, TStyle& end) {
        std::vector<TStyle> out;
        tok.Line(line, end, [&](std::string_view run, const TStyle& st, bool) { out.insert(out.end(), run.size(), st); },
                 stop, from, nullptr);
        return out;
    };
    TStyle wholeEnd;
    const std::vector<TStyle> whole = styles(TTokenMark{}, std::string_view::npos, wholeEnd);
    ASSERT_EQ(whole.size(), line.size());
    const TLineProp* p = e.memo->Lines()->GetLineProp(0);
    ASSERT_TRUE(p && p->FMarks.valid);
    const TTokenMarks& kept = p->FMarks;
    for (const TTokenMark& m : kept.marks) {
        ASSERT_LT(m.at, line.size());
        TStyle end;
        const std::vector<TStyle> resumed = styles(m, m.at + 300, end);
        for (std::size_t k = 0; k < resumed.size() && m.at + k < line.size(); ++k)
            ASSERT_TRUE(resumed[k] == whole[m.at + k]) << "point " << m.at << ", column " << m.at + k;
    }
    if (kept.hasEnd) {
        EXPECT_TRUE(kept.end == wholeEnd);
    }
}

}  // namespace

// A long line is read through once as it is added, so that the first End on it reads near
// the end only; an edit keeps the points past it aside, and a later read from before it that
// arrives at one in the same state goes no further. Every point kept gives what a read from
// the line's start gives, after every edit, with URL detection on and off and with an escape
// character; the pictures at random columns are a fresh editor's. MEMO_AHEAD_RUNS raises the
// count of random lines, MEMO_AHEAD_SEED gives the first.
TEST(MemoLongLines, ResumePointsAfterEditsGiveWhatAReadFromTheStartGives)
{
    const char* runsVar = std::getenv("MEMO_AHEAD_RUNS");
    const char* seedVar = std::getenv("MEMO_AHEAD_SEED");
    const int runs = runsVar ? std::atoi(runsVar) : 8, first = seedVar ? std::atoi(seedVar) : 0;
    for (int run = first; run < first + runs; ++run) {
        SCOPED_TRACE("seed " + std::to_string(run));
        std::mt19937 rnd(unsigned(run) * 7919u + 1u);
        auto pick = [&rnd](std::size_t n) { return n == 0 ? std::size_t(0) : std::size_t(rnd() % n); };
        const bool urls = run % 2 == 0;
        const char* escape = run % 4 >= 2 ? "\\" : "";
        std::string model = RandomRuns(rnd, 40000 + pick(30000), run % 3 == 0 ? 8u : 400u);
        // Without URL detection the slashes of a URL open a line comment: the rest of the line.
        if (!urls)
            for (std::size_t p = model.find("//"); p != std::string::npos; p = model.find("//", p)) model[p + 1] = '.';
        LogEditor e(520);
        e.memo->SetUrlAware(urls);
        e.styler->EscapeChar = escape;
        e.SetLines({model, "after"});
        // The line below wants the state at its end: the first paint reads it through.
        PaintToBitmap(e.memo);
        {
            const TLineProp* p = e.memo->Lines()->GetLineProp(0);
            ASSERT_TRUE(p && p->FMarks.hasEnd) << "read through as painted";
        }
        ExpectPointsAsReadFromTheStart(e, model, "painted");
        for (int step = 0; step < 8; ++step) {
            const std::size_t at = pick(model.size());
            static const char* const kPuts[] = {"x", " ", "'", "\"", "<!--", "-->", "http://a.b ", ",", "\\", "12"};
            // Every other edit one that changes the state after it.
            const std::string put = step % 2 ? kPuts[2 + pick(4)] : kPuts[pick(sizeof kPuts / sizeof *kPuts)];
            const std::size_t erase = pick(3) == 0 ? std::min(model.size() - at, pick(40)) : 0;
            e.memo->SetSelection(int(at), 0, int(at + erase), 0);
            if (erase > 0) e.memo->DeleteSelection();
            e.memo->SetCursor(int(at), 0);
            e.memo->InsertText(put);
            model.replace(at, erase, put);
            ASSERT_TRUE(e.memo->Lines()->Get(0) == model);
            // Painted at a random column, then (the line below wants its state) through.
            const int leftCol = int(pick(model.size()));
            e.memo->SetTopLine(0);
            e.memo->SetLeftCol(leftCol);
            auto painted = PaintToBitmap(e.memo);
            EXPECT_TRUE(SamePixels(*painted, *FreshPaint({model, "after"}, e.memo->LeftCol(), urls, escape),
                                   e.memo->EditorRect()))
                << "step " << step << " at " << at << " put '" << put << "' column " << leftCol;
            ExpectPointsAsReadFromTheStart(e, model, ("step " + std::to_string(step)).c_str());
        }
        // Undone, each paint far into the line; the points hold for the text put back.
        while (e.memo->CanUndo()) {
            e.memo->Undo();
            e.memo->SetLeftCol(int(pick(model.size())));
            PaintToBitmap(e.memo);
        }
        model = e.memo->Lines()->Get(0);
        ExpectPointsAsReadFromTheStart(e, model, "undone");
    }
}

// A long line added is read no further than a paint needs: at its start, only near the view.
// The first End reads it through once, keeping resume points; Home, then End again, read near
// the view only. A quote typed near its start that changes nothing after it (closed at once)
// leaves the next paint at the end reading near the edit and near the view; one that stays
// open reads on.
TEST(MemoLongLines, TheFirstEndOnALongLineReadsItOnceAndThenNearItsEnd)
{
    const std::string line = Words(2u << 20);
    LogEditor e(520);
    long long before = e.memo->TokenizedChars();
    e.SetLines({line});
    e.memo->SetCursor(0, 0);
    PaintToBitmap(e.memo);
    EXPECT_LT(e.memo->TokenizedChars() - before, 80000) << "added and painted at its start";
    before = e.memo->TokenizedChars();
    SendKey(e.memo, VK_END);
    PaintToBitmap(e.memo);
    EXPECT_GT(e.memo->LeftCol(), int(line.size()) - 1000);
    EXPECT_LT(e.memo->TokenizedChars() - before, (long long)line.size() + 80000) << "the first End";
    SendKey(e.memo, VK_HOME);
    PaintToBitmap(e.memo);
    before = e.memo->TokenizedChars();
    SendKey(e.memo, VK_END);
    PaintToBitmap(e.memo);
    EXPECT_LT(e.memo->TokenizedChars() - before, 40000) << "End again";
    const int endCol = e.memo->LeftCol();
    struct Case {
        const char* name;
        const char* put;
        bool near;
    };
    for (const Case& c : {Case{"a closed quote", "'x'", true}, Case{"a blank and a comma", " ,", true},
                          Case{"an open quote", "'", false}}) {
        SCOPED_TRACE(c.name);
        e.memo->SetCursor(100, 0);
        e.memo->InsertText(c.put);
        e.memo->SetLeftCol(endCol);
        before = e.memo->TokenizedChars();
        PaintToBitmap(e.memo);
        const long long read = e.memo->TokenizedChars() - before;
        if (c.near) {
            EXPECT_LT(read, 40000);
        } else {
            EXPECT_GT(read, (long long)line.size() / 2);
        }
        e.memo->Undo();
        PaintToBitmap(e.memo);
    }
}

// A long line is read on in idle time, a slice per tick of the editor's timer (the rest when
// little more is left), so that a key between two ticks waits for one slice at most; an edit
// during that read is read as any other. Once it is done every resume point and the end state
// are what a read from the line's start gives, and the first End reads near the end only and
// draws what a fresh editor draws, with URL detection on and off and with an escape character.
// MEMO_IDLE_RUNS raises the count of random lines.
TEST(MemoLongLines, AnIdleReadKeepsWhatAReadFromTheStartKeeps)
{
    const char* runsVar = std::getenv("MEMO_IDLE_RUNS");
    const int runs = runsVar ? std::atoi(runsVar) : 4;
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE("seed " + std::to_string(run));
        std::mt19937 rnd(unsigned(run) * 104729u + 3u);
        auto pick = [&rnd](std::size_t n) { return n == 0 ? std::size_t(0) : std::size_t(rnd() % n); };
        const bool urls = run % 2 == 0;
        const char* escape = run % 4 >= 2 ? "\\" : "";
        std::string model = RandomRuns(rnd, 300000 + pick(200000), run % 3 == 0 ? 8u : 400u);
        if (!urls)
            for (std::size_t p = model.find("//"); p != std::string::npos; p = model.find("//", p)) model[p + 1] = '.';
        LogEditor e(520);
        e.memo->SetUrlAware(urls);
        e.styler->EscapeChar = escape;
        e.SetLines({model});
        e.memo->SetCursor(0, 0);
        PaintToBitmap(e.memo);
        ASSERT_TRUE(e.memo->ReadsAhead());
        const int editAt = 1 + int(pick(4));
        int ticks = 0;
        while (e.memo->ReadsAhead()) {
            ASSERT_LT(ticks, 10000);
            const long long before = e.memo->ReadAheadChars(), painted = e.memo->TokenizedChars();
            AdvanceClock(1);
            EXPECT_LE(e.memo->ReadAheadChars() - before,
                      (long long)(2 * TExCustomMemo::kReadAheadSlice + 2 * TLineTokenizer::kMarkEvery))
                << "tick " << ticks;
            EXPECT_EQ(e.memo->TokenizedChars(), painted) << "tick " << ticks;
            if (++ticks == editAt) {
                static const char* const kPuts[] = {"'", "\"", "<!--", "-->", "x", "http://a.b "};
                const std::string put = kPuts[pick(sizeof kPuts / sizeof *kPuts)];
                const std::size_t at = pick(model.size());
                e.memo->SetCursor(int(at), 0);
                e.memo->InsertText(put);
                model.insert(at, put);
                e.memo->SetCursor(0, 0);
                PaintToBitmap(e.memo);
            }
        }
        ASSERT_TRUE(e.memo->Lines()->Get(0) == model);
        const TLineProp* p = e.memo->Lines()->GetLineProp(0);
        ASSERT_TRUE(p && p->FMarks.hasEnd) << "read through in idle time";
        ExpectPointsAsReadFromTheStart(e, model, "read in idle time");
        const long long before = e.memo->TokenizedChars();
        SendKey(e.memo, VK_END);
        auto painted = PaintToBitmap(e.memo);
        EXPECT_LT(e.memo->TokenizedChars() - before, 40000) << "the first End";
        EXPECT_TRUE(SamePixels(*painted, *FreshPaint({model}, e.memo->LeftCol(), urls, escape), e.memo->EditorRect()));
    }
}

// ---------------------------------------------------------------- quick steps

namespace {

// A random line of every run that moves the state or might: quotes, escaped quotes, comment
// openers and closers, line comments, URLs, keywords of every styler in any case, numbers,
// symbols, tabs and multi-byte text, with long plain stretches between them at times.
std::string RandomStateRuns(std::mt19937& rnd, std::size_t size)
{
    static const char* const kRuns[] = {
        "'", "\"", "\\'", "\\\"", "\\", "<!--", "<!-- ", "-->", " -->", "--", "<!", "//", "/", " // ",
        "http://example.org/a?b=1", "HTTPS://X.ORG/'q'", "www.x.org", "mailto:a@b.c", "ftp://f", "nntp://n",
        "http:", "ERROR", "error", "NOTE", "if", "IF", "script", "Font", "a", "B", "alert", "{", "}", "(", ")",
        "&lt", "12.5", "1.2.3", "0x1F", "-3", "+4e5", ".5", "E", "e7", " ", "  ", ",", ";", ":", ".", "=", "*",
        "[", "]", "^", "%", "<", ">", "#", "\t", "\xC3\xA9t\xC3\xA9", "\xE6\x97\xA5\xE6\x9C\xAC", "word", "plain",
        "x", "BORDERCOLORLIGHT", "bordercolorlightx"};
    std::string s;
    while (s.size() < size) {
        if (rnd() % 40 == 0) {
            s.append(1000 + rnd() % 6000, "ab cd"[rnd() % 5]);
        } else {
            s += kRuns[rnd() % (sizeof kRuns / sizeof *kRuns)];
        }
    }
    s.resize(size);
    return s;
}

bool SamePoint(const TTokenMark& a, const TTokenMark& b)
{
    return a.at == b.at && a.state == b.state && a.lineComment == b.lineComment && a.inPiece == b.inPiece &&
           a.wordStart == b.wordStart && a.lastPlain == b.lastPlain && a.piece == b.piece &&
           a.pieceKnown == b.pieceKnown && a.pieceEnds == b.pieceEnds && a.wholeLine == b.wholeLine &&
           a.seen == b.seen;
}

std::string Describe(const TTokenMark& m)
{
    return "at " + std::to_string(m.at) + " comment " + std::to_string(m.state.InComment) + " bracket " +
           std::to_string(m.state.InBracket) + " index " + std::to_string(m.state.StyleIndex) + " line comment " +
           std::to_string(m.lineComment) + " in piece " + std::to_string(m.inPiece) + " word start " +
           std::to_string(m.wordStart) + " last plain " + std::to_string(m.lastPlain) + " piece " +
           std::to_string(m.piece) + " known " + std::to_string(m.pieceKnown) + " seen " + std::to_string(m.seen);
}

// One read of a line as the editor reads it: stretch by stretch up to each goal, resuming from
// the last point made, from start state from, meeting the points ahead (when given) as it goes.
struct ReadResult {
    std::vector<TTokenMark> marks;
    std::vector<std::size_t> settled, reached;
    std::vector<bool> whole;
    TStyle end;
};

ReadResult ReadByGoals(const TLineTokenizer& tok, const std::string& line, const TStyle& from,
                       const std::vector<std::size_t>& goals, const std::vector<TTokenMark>* ahead)
{
    ReadResult r;
    for (std::size_t goal : goals) {
        TTokenMark start;
        start.state = from;
        if (!r.marks.empty()) start = r.marks.back();
        const std::size_t base = start.at > 0 ? start.at - 1 : 0;
        const TLineText text(std::string_view(line).substr(base), base);
        TStyle st = start.state;
        tok.SettleOn(ahead);
        r.whole.push_back(tok.Line(text, st, nullptr, goal, start, &r.marks));
        r.settled.push_back(tok.Settled());
        r.reached.push_back(tok.Reached());
        tok.SettleOn(nullptr);
        r.end = st;
        if (r.settled.back() != std::string_view::npos) break;
    }
    return r;
}

}  // namespace

// A read that emits nothing (the idle read, and what an End or a jump reads up to the view)
// goes by quick steps; a read that draws goes step by step. Both make the same resume points,
// each with the same state, flags and reach, meet the same points ahead and end in the same
// state, on random lines of every run that moves the state, with every styler the editor has
// (and none), URL detection on and off, an escape character, case-sensitive keywords and a
// bracket pair of two characters, without symbols and without bracket elements, each from a
// clean start and from inside a comment or a quote.
// MEMO_QUICK_RUNS raises the count of random lines, MEMO_QUICK_SEED gives the first.
TEST(MemoLongLines, QuickStepsMakeTheResumePointsOfAReadStepByStep)
{
    const char* runsVar = std::getenv("MEMO_QUICK_RUNS");
    const char* seedVar = std::getenv("MEMO_QUICK_SEED");
    const int runs = runsVar ? std::atoi(runsVar) : 60, first = seedVar ? std::atoi(seedVar) : 0;
    EnsurePlatform();
    for (int run = first; run < first + runs; ++run) {
        SCOPED_TRACE("seed " + std::to_string(run));
        std::mt19937 rnd(unsigned(run) * 15485863u + 11u);
        const int kind = run % 5, variant = (run / 5) % 5;
        const bool urls = (run / 20) % 2 == 0;
        TComponent owner(nullptr);
        TExCustomMemoStyler* styler = nullptr;
        switch (kind) {
        case 0: styler = new TExHTMLMemoStyler(&owner); break;
        case 1: styler = new TExWebMemoStyler(&owner); break;
        case 2: styler = new TExJSMemoStyler(&owner); break;
        case 3:
            styler = new TExHTMLMemoStyler(&owner);
            SetupLogStyler(*styler);
            break;
        default: break;
        }
        auto* memo = new TExMemo(&owner);
        memo->SetMemoStyler(styler);
        if (styler && variant == 1) styler->EscapeChar = "\\";
        if (styler && variant == 2) {
            memo->SetCaseSensitive(true);
            TElementStyle* pair = styler->AllStyles().Add();
            pair->SetStyleType(stBracket);
            pair->SetBracketStart('(');
            pair->SetBracketEnd(')');
        }
        if (styler && variant >= 3) {
            // No symbols: every character starts a word; or no bracket elements.
            const TStyleType gone = variant == 3 ? stSymbol : stBracket;
            for (int i = styler->AllStyles().Count() - 1; i >= 0; --i)
                if (styler->AllStyles().Items(i)->StyleType() == gone) styler->AllStyles().Delete(i);
        }
        TTokenizerSetup setup;
        setup.styler = styler;
        setup.urlAware = urls;
        setup.caseSensitive = memo->CaseSensitive();
        setup.isURL = [memo](std::string_view s) { return memo->WordIsURL(s); };
        setup.urlReads = memo->WordIsURLReads();
        setup.Prepare();
        const TLineTokenizer quick(setup);
        TLineTokenizer stepwise(setup);
        stepwise.SetQuick(false);
        const std::string line = RandomStateRuns(rnd, 9000 + rnd() % 30000);
        // Start states a line above can leave: clean, inside a comment, inside each bracket run.
        std::vector<TStyle> starts(1);
        for (const char* above : {"<!-- open", "'", "\"", "("}) {
            TStyle st;
            stepwise.Line(std::string_view(above), st, nullptr);
            starts.push_back(st);
        }
        std::vector<std::size_t> goals;
        for (std::size_t g = 0; g < line.size(); g += 1 + rnd() % 20000) goals.push_back(g);
        goals.push_back(std::string_view::npos);
        std::vector<std::size_t> once = {std::string_view::npos};
        for (std::size_t s = 0; s < starts.size(); ++s) {
            SCOPED_TRACE("start state " + std::to_string(s));
            for (const std::vector<std::size_t>* by : {&once, &goals}) {
                const ReadResult a = ReadByGoals(quick, line, starts[s], *by, nullptr);
                const ReadResult b = ReadByGoals(stepwise, line, starts[s], *by, nullptr);
                ASSERT_EQ(a.marks.size(), b.marks.size());
                for (std::size_t k = 0; k < a.marks.size(); ++k)
                    ASSERT_TRUE(SamePoint(a.marks[k], b.marks[k]))
                        << "quick " << Describe(a.marks[k]) << ", step by step " << Describe(b.marks[k]);
                ASSERT_EQ(a.whole, b.whole);
                ASSERT_EQ(a.reached, b.reached);
                ASSERT_TRUE(a.end == b.end);
                // From another start, meeting these points ahead where the states agree again.
                const TStyle other = starts[(s + 1) % starts.size()];
                const ReadResult c = ReadByGoals(quick, line, other, *by, &b.marks);
                const ReadResult d = ReadByGoals(stepwise, line, other, *by, &b.marks);
                ASSERT_EQ(c.marks.size(), d.marks.size());
                for (std::size_t k = 0; k < c.marks.size(); ++k)
                    ASSERT_TRUE(SamePoint(c.marks[k], d.marks[k]))
                        << "quick " << Describe(c.marks[k]) << ", step by step " << Describe(d.marks[k]);
                ASSERT_EQ(c.settled, d.settled);
                ASSERT_EQ(c.reached, d.reached);
                ASSERT_TRUE(c.end == d.end);
            }
        }
    }
}

// A line of kReadWhereAdded characters or more is read through where it is added or loaded
// from a file, before any paint and without counting as a paint's read: each resume point it keeps resumes as a read
// step by step from the line's start goes on, its end state is that read's, and the first End
// then reads near the view only and draws what an editor that read the line from its start
// in that paint draws, with URL detection on and off and with an escape character.
TEST(MemoLongLines, AVeryLongLineIsReadWhereItIsAddedAsFromItsStart)
{
    struct Case {
        bool urls;
        const char* escape;
        unsigned rare;
        bool loaded;  // from a file, else added
    };
    for (const Case& c : {Case{true, "", 400, false}, Case{false, "\\", 8, false}, Case{true, "\\", 40, true}}) {
        SCOPED_TRACE(std::string("URLs ") + (c.urls ? "on" : "off") + ", escape '" + c.escape + "'" +
                     (c.loaded ? ", loaded" : ""));
        std::mt19937 rnd(c.rare * 7919u + (c.urls ? 1u : 2u));
        std::string line = RandomRuns(rnd, TExCustomMemo::kReadWhereAdded + rnd() % 100000, c.rare);
        if (!c.urls)
            for (std::size_t p = line.find("//"); p != std::string::npos; p = line.find("//", p)) line[p + 1] = '.';
        LogEditor e(520);
        e.memo->SetUrlAware(c.urls);
        e.styler->EscapeChar = c.escape;
        const long long painted = e.memo->TokenizedChars(), ahead = e.memo->ReadAheadChars();
        if (c.loaded) {
            const std::string path = testing::TempDir() + "very_long_line.txt";
            {
                std::FILE* f = std::fopen(path.c_str(), "wb");
                ASSERT_TRUE(f);
                std::fwrite(line.data(), 1, line.size(), f);
                std::fclose(f);
            }
            ASSERT_TRUE(e.memo->Lines()->LoadFromFile(path));
            std::remove(path.c_str());
            ASSERT_EQ(e.memo->Lines()->Count(), 1);
            ASSERT_TRUE(e.memo->Lines()->Get(0) == line);
        } else {
            e.SetLines({line});
        }
        EXPECT_EQ(e.memo->TokenizedChars(), painted);
        EXPECT_GE(e.memo->ReadAheadChars() - ahead, (long long)line.size() - 100000);
        const TLineProp* p = e.memo->Lines()->GetLineProp(0);
        ASSERT_TRUE(p && p->FMarks.valid && p->FMarks.hasEnd) << "read through where added";
        const TTokenMarks kept = p->FMarks;
        ASSERT_GT(kept.marks.size(), line.size() / (4 * TLineTokenizer::kMarkEvery));

        TTokenizerSetup setup;
        setup.styler = e.styler;
        setup.urlAware = c.urls;
        setup.isURL = [&e](std::string_view s) { return e.memo->WordIsURL(s); };
        setup.urlReads = e.memo->WordIsURLReads();
        setup.Prepare();
        TLineTokenizer stepwise(setup);
        stepwise.SetQuick(false);
        const ReadResult whole = ReadByGoals(stepwise, line, TStyle{}, {std::string_view::npos}, nullptr);
        ASSERT_TRUE(kept.end == whole.end) << "end state";
        auto styles = [&](const TTokenMark& from, std::size_t stop) {
            std::vector<TStyle> out;
            TStyle st;
            stepwise.Line(TLineText(line), st,
                          [&](std::string_view run, const TStyle& s, bool) { out.insert(out.end(), run.size(), s); }, stop,
                          from, nullptr);
            return out;
        };
        std::size_t ref = 0;
        for (const TTokenMark& m : kept.marks) {
            while (ref < whole.marks.size() && whole.marks[ref].at <= m.at) ++ref;
            const TTokenMark from = ref > 0 ? whole.marks[ref - 1] : TTokenMark{};
            const std::vector<TStyle> expected = styles(from, m.at + 300), resumed = styles(m, m.at + 300);
            for (std::size_t k = 0; k < resumed.size() && m.at + k < line.size(); ++k) {
                ASSERT_LT(m.at - from.at + k, expected.size()) << "point " << m.at;
                ASSERT_TRUE(resumed[k] == expected[m.at - from.at + k]) << "point " << m.at << ", column " << m.at + k;
            }
        }

        const long long before = e.memo->TokenizedChars();
        SendKey(e.memo, VK_END);
        auto atEnd = PaintToBitmap(e.memo);
        EXPECT_GT(e.memo->LeftCol(), int(line.size()) - 1000);
        EXPECT_LT(e.memo->TokenizedChars() - before, 40000) << "the first End";
        // The same line added in an update, which leaves it to the paint.
        LogEditor fresh(520);
        fresh.memo->SetUrlAware(c.urls);
        fresh.styler->EscapeChar = c.escape;
        fresh.memo->Lines()->BeginUpdate();
        fresh.SetLines({line});
        fresh.memo->Lines()->EndUpdate();
        const TLineProp* q = fresh.memo->Lines()->GetLineProp(0);
        ASSERT_FALSE(q && q->FMarks.valid && q->FMarks.hasEnd) << "left to the paint";
        fresh.memo->SetLeftCol(e.memo->LeftCol());
        auto read = PaintToBitmap(fresh.memo);
        EXPECT_TRUE(SamePixels(*atEnd, *read, e.memo->EditorRect()));
    }
}
