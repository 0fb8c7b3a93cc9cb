// End on a long line the editor has never drawn: what shows at the line's end is drawn as
// at the end of a short line with the same beginning, a quote or comment opened early still
// open over its tail, a URL at the very end; the line below starts in the state the long
// line leaves.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "MemoFixture.h"
#include "platform/graphics/GDI.h"
#include "platform/graphics/Graphics.h"

using namespace memo;
using namespace platform;

namespace {

struct LogEditor {
    explicit LogEditor(bool urls)
    {
        EnsurePlatform();
        owner = std::make_unique<TComponent>(nullptr);
        styler = new TExHTMLMemoStyler(owner.get());
        memo = new TExMemo(owner.get());
        memo->SetBounds(0, 0, 520, 160);
        memo->HandleNeeded();
        SetupLogMemo(*memo, *styler);
        memo->SetWordWrap(wwNone);
        styler->BracketEndsAtLineEnd = false;  // quotes run on into the next line
        memo->SetUrlAware(urls);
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

// The two pictures alike inside r (32 bits a pixel).
bool SamePixels(TBitmap& a, TBitmap& b, const TRect& r)
{
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    const std::size_t from = std::size_t(r.Left) * 4, size = std::size_t(r.Right - r.Left) * 4;
    for (int y = r.Top; y < r.Bottom; ++y)
        if (std::memcmp(reinterpret_cast<const char*>(a.ScanLine(y)) + from, reinterpret_cast<const char*>(b.ScanLine(y)) + from,
                        size) != 0)
            return false;
    return true;
}

// What one editor shows of [line, next]: at the line's end after End, and at the top left
// after Ctrl+Home, where the line below shows.
struct Views {
    std::unique_ptr<TBitmap> atEnd, atStart;
    int curX = 0, leftCol = 0;
    TRect rect;
};

Views Show(const std::string& line, const std::string& next, bool urls, bool drawnFirst)
{
    LogEditor e(urls);
    e.SetLines({line, next});
    if (drawnFirst) PaintToBitmap(e.memo);
    SendKey(e.memo, VK_END);
    Views v;
    v.atEnd = PaintToBitmap(e.memo);
    v.curX = e.memo->CurX();
    v.leftCol = e.memo->LeftCol();
    v.rect = e.memo->EditorRect();
    SendKey(e.memo, VK_HOME, ssCtrl);
    v.atStart = PaintToBitmap(e.memo);
    return v;
}

std::string Repeat(const std::string& unit, std::size_t times)
{
    std::string s;
    s.reserve(unit.size() * times);
    for (std::size_t i = 0; i < times; ++i) s += unit;
    return s;
}

}  // namespace

// The same beginning and tail around a filling of plain words (or of one word without a
// blank) some 40 times longer than the view, and some 512 KB long: End draws the same pixels
// at the line's end, drawn for the first time or after the line's start was drawn, with URL
// detection and without; Ctrl+Home then shows the line below in the same state. A beginning
// without the quote or comment (and without URL detection) draws the short line's end
// otherwise, so the state carried over the filling shows.
TEST(MemoLongLineCases, EndOnALongLineNeverDrawnDrawsAsOnAShortLine)
{
    const struct {
        const char* name;
        std::string head, plainHead, tail, next;
    } cases[] = {
        {"a quote opened early, closed in the tail", "ERROR: 'opened early ", "ERROR:  opened early ",
         " closed' then NOTE see http://example.org/end", "next line"},
        {"a quote opened early, left open", "NOTE 'opened early ", "NOTE  opened early ",
         " still open ERROR see http://example.org/end", "closed' after"},
        {"a double quote opened early, closed in the tail", "see \"opened early ", "see  opened early ",
         " closed\" ERROR www.example.org/end", "next line"},
        {"a comment opened early, closed in the tail", "x <!-- opened early ", "x      opened early ",
         " closed --> ERROR http://example.org/end", "next line"},
        {"a comment opened early, left open", "<!-- open ", "     open ", " still inside http://example.org/end",
         "still --> after"},
        {"a URL at the very end", "ERROR: plain start ", "ERROR: plain start ",
         " see http://example.org/a/long/path/at/the/end", "next line"},
        {"a URL wider than the view at the very end", "ERROR: plain start ", "ERROR: plain start ",
         " see http://example.org/" + std::string(150, 'p') + "/end", "next line"},
    };
    const struct {
        const char* name;
        std::string unit;
    } fillings[] = {
        {"words", "plain words and numbers 12.5 more text; "},
        {"one word", "abcdefghijklmnopqrstuvwxyz0123456789"},
    };
    for (const auto& c : cases) {
        for (const auto& f : fillings) {
            SCOPED_TRACE(std::string(c.name) + ", filled with " + f.name);
            const std::string shortLine = c.head + Repeat(f.unit, 40) + c.tail;
            const std::string longLine = c.head + Repeat(f.unit, (std::size_t(512) << 10) / f.unit.size()) + c.tail;
            for (bool urls : {true, false}) {
                SCOPED_TRACE(urls ? "URL detection" : "no URL detection");
                const Views want = Show(shortLine, c.next, urls, false);
                ASSERT_EQ(want.curX, int(shortLine.size()));
                ASSERT_GT(want.leftCol, 0);
                if (urls) {
                    const Views plain = Show(c.plainHead + Repeat(f.unit, 40) + c.tail, c.next, false, false);
                    ASSERT_EQ(plain.leftCol, want.leftCol);
                    ASSERT_FALSE(SamePixels(*plain.atEnd, *want.atEnd, want.rect)) << "the tail draws alike";
                }
                for (bool drawnFirst : {false, true}) {
                    SCOPED_TRACE(drawnFirst ? "its start drawn first" : "never drawn");
                    const Views got = Show(longLine, c.next, urls, drawnFirst);
                    EXPECT_EQ(got.curX, int(longLine.size()));
                    EXPECT_EQ(got.leftCol - want.leftCol, int(longLine.size() - shortLine.size()));
                    EXPECT_TRUE(SamePixels(*got.atEnd, *want.atEnd, want.rect)) << "at the line's end";
                    EXPECT_TRUE(SamePixels(*got.atStart, *want.atStart, want.rect)) << "the line below";
                }
            }
        }
    }
}
