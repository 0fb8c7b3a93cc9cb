// Long lines: the editor draws what is in view and what carries on, and no more.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "MemoFixture.h"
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

// Pixels inside r near colour c.
int Count(TBitmap& b, const TRect& r, TColor c)
{
    int n = 0;
    const COLORREF want = ColorToRGB(c);
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) {
            const COLORREF p = ColorToRGB(b.Canvas()->Pixel(x, y));
            n += std::abs(GetRValue(p) - GetRValue(want)) <= 40 && std::abs(GetGValue(p) - GetGValue(want)) <= 40 &&
                 std::abs(GetBValue(p) - GetBValue(want)) <= 40;
        }
    return n;
}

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
