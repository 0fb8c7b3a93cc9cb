// Long lines: the editor draws what is in view and what carries on, and no more.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MemoFixture.h"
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

// The paint of lines, scrolled to leftCol, by an editor that has never drawn them.
std::unique_ptr<TBitmap> FreshPaint(const std::vector<std::string>& lines, int leftCol)
{
    LogEditor e(520);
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
