// What laying out and drawing costs: long names and deep markup cost work in proportion
// to what shows and to the text, and look as they always did.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/GDI.h"
#include "test_engine_support.h"

using namespace enginetest;
using html::HTMLVariant;

namespace {

std::string Repeat(const std::string& s, std::size_t n)
{
    std::string r;
    r.reserve(s.size() * n);
    for (std::size_t i = 0; i < n; ++i) r += s;
    return r;
}

// A hull name as a user might paste it: words and ampersands, no end in sight.
std::string LongName(std::size_t size)
{
    std::string name = "Hull ";
    const std::string words = "Keel&Frame Chine Transom Bow-Stern Deck_ ";
    while (name.size() < size) name += words;
    name.resize(size);
    return name;
}

// The property tree's way to show a name: after a caption, as a link, cut at the row's end.
std::string NodeText(const std::string& name) { return "Name: <A href=\"name\">" + name + "</A>"; }

struct Work {
    std::uint64_t paint = 0, measure = 0;
};

// Draws text without wrapping as a one-line row, then measures it; the characters the
// host measured or drew for each.
Work DrawRow(Surface& s, const std::string& text, HTMLVariant v)
{
    Work w;
    std::uint64_t before = TextCharactersHandled();
    Call c(s, text, v, Rect(2, 2, 300, 22));
    c.p.WordWrap = false;
    c.p.HitX = 150;
    c.p.HitY = 10;
    c.Run();
    w.paint = TextCharactersHandled() - before;
    before = TextCharactersHandled();
    Call m(s, text, v, Rect(2, 2, 300, 22));
    m.p.MeasureOnly = true;
    m.Run();
    w.measure = TextCharactersHandled() - before;
    return w;
}

const HTMLVariant kVariants[] = {HTMLVariant::Grid, HTMLVariant::Tree, HTMLVariant::Panel};

}  // namespace

// A megabyte-long name is cut at the row's end with the work of what fits there, every
// paint, and draws exactly as a name of a few hundred characters with the same start. A
// size asked for reads the text once at most.
TEST(HtmlEngineWork, AHugeNameCostsWhatFitsAndLooksTheSame)
{
    const std::string huge = LongName(1 << 20);
    for (HTMLVariant v : kVariants)
        for (const std::string& text : {huge, NodeText(huge)}) {
            SCOPED_TRACE(int(v));
            const std::string shortText = text.substr(0, 400);
            Surface a, b;
            for (int paint = 0; paint < 2; ++paint) {
                a.Clear();
                const Work work = DrawRow(a, text, v);
                EXPECT_LT(work.paint, 40000u) << "paint " << paint;
                EXPECT_LE(work.measure, text.size() + 16) << "measure " << paint;
            }
            DrawRow(b, shortText, v);
            AssertSamePixels(a, b, 320, 120);
            // Something was drawn, and it ends before the row does.
            const Ink ink = a.AllInk();
            ASSERT_FALSE(ink.Empty());
            EXPECT_LE(ink.right, 300);
        }
}

// With wrapping a word longer than the row stands alone on its line, clipped at the
// row's end: once measured, every paint lays out only what reaches the row's end, and
// the row looks as it does with a word of a few hundred characters.
TEST(HtmlEngineWork, AHugeWrappedWordIsDrawnAsFarAsItShows)
{
    std::string word = "Hull";
    while (word.size() < (1u << 20)) word += "KeelFrameChineTransom";
    for (HTMLVariant v : kVariants) {
        SCOPED_TRACE(int(v));
        auto paint = [&](Surface& s, const std::string& text) {
            const std::uint64_t before = TextCharactersHandled();
            Call c(s, text, v, Rect(2, 2, 300, 60));
            c.p.WordWrap = true;
            c.p.ShadowOffset = 2;
            c.Run();
            return TextCharactersHandled() - before;
        };
        Surface a, b;
        paint(a, "<SHAD>" + word + " tail</SHAD>");
        a.Clear();
        EXPECT_LT(paint(a, "<SHAD>" + word + " tail</SHAD>"), 40000u);
        paint(b, "<SHAD>" + word.substr(0, 400) + " tail</SHAD>");
        AssertSamePixels(a, b, 320, 120);
        EXPECT_FALSE(a.AllInk().Empty());
    }
}

// Names that fit, and names just too long, keep their cut and their pixels: a piece is
// cut where the shortest prefix wider than the row ends, whatever its length.
TEST(HtmlEngineWork, NamesAroundTheRowsWidthKeepTheirCut)
{
    for (HTMLVariant v : kVariants)
        for (std::size_t n : {30u, 33u, 40u, 47u, 60u, 64u, 65u, 90u, 128u, 129u, 200u}) {
            SCOPED_TRACE(std::to_string(int(v)) + " " + std::to_string(n));
            const std::string name = LongName(n);
            Surface a, b;
            DrawRow(a, name, v);
            // The same text with its tail spelled otherwise: where it is cut, it cannot show.
            DrawRow(b, name + Repeat("W", 5000), v);
            const int width = a.TW(name);
            if (width + 10 < 298) {
                // It fits: it is drawn whole, and the longer text differs after it only.
                const Ink ink = a.AllInk();
                EXPECT_LE(ink.right, 2 + 1 + width + 1);
            } else {
                AssertSamePixels(a, b, 320, 120);
            }
        }
}

// Deep markup, long wrapped text, entities and markers are laid out with work that grows
// as the text does: four times the text, about four times the work.
TEST(HtmlEngineWork, LayoutWorkGrowsWithTheText)
{
    struct Case {
        const char* what;
        std::string unit;
        std::string (*make)(const std::string& unit, std::size_t n);
        bool wrap;
    };
    auto plain = +[](const std::string& unit, std::size_t n) { return Repeat(unit, n); };
    auto nested = +[](const std::string& unit, std::size_t n) {
        return Repeat(unit, n) + "x" + Repeat("</FONT></U></I></B>", n);
    };
    const std::vector<Case> cases = {
        {"nested tag groups", "<B><I><U><FONT color=\"#FF0000\">", nested, false},
        {"tag groups in a row", "<B>b</B><I>i</I> ", plain, true},
        {"wrapped words", "word ", plain, true},
        {"entities", "&amp;&quot;&lt;", plain, false},
        {"markers", "<#a>b", plain, false},
    };
    for (const Case& c : cases)
        for (HTMLVariant v : kVariants) {
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(int(v)));
            std::uint64_t work[2] = {};
            for (int k = 0; k < 2; ++k) {
                const std::string text = c.make(c.unit, k == 0 ? 2000 : 8000);
                Surface s(200, 40);
                const std::uint64_t before = html::LayoutCharacters();
                Call m(s, text, v, Rect(0, 0, 150, 1 << 30));
                m.p.MeasureOnly = true;
                m.p.WordWrap = c.wrap;
                m.Run();
                work[k] = html::LayoutCharacters() - before;
                EXPECT_GE(work[k], text.size());
            }
            EXPECT_LT(work[1], 5 * work[0]) << work[0] << " then " << work[1];
        }
}

namespace {

// The rules as they are written: each entity's first occurrence in table order, again
// and again until nothing changes; then each "<#" loses its "<" and the first ">" after it.
std::string EntitiesByRule(std::string s, bool grid)
{
    const std::vector<std::pair<std::string, std::string>> table = {
        {"&amp;", grid ? "&" : "&&"}, {"&quot;", "\""},  {"&sect;", "\xA7"},  {"&permil;", "\x89"}, {"&reg;", "\xAE"},
        {"&copy;", "\xA9"},          {"&para;", "\xB6"}, {"&trade;", "\x99"}, {"&euro;", "\x80"}};
    auto upper = [](std::string t) {
        for (char& ch : t) ch = char(std::toupper(static_cast<unsigned char>(ch)));
        return t;
    };
    for (bool changed = true; changed;) {
        changed = false;
        for (const auto& [name, value] : table) {
            const std::size_t p = upper(s).find(upper(name));
            if (p == std::string::npos) continue;
            s.replace(p, name.size(), value);
            changed = true;
        }
    }
    return s;
}

std::string MarkersByRule(std::string s, bool all)
{
    std::size_t p = s.find("<#");
    while (p != std::string::npos) {
        s.erase(p, 1);
        const std::size_t gt = s.find('>', p);
        if (gt != std::string::npos) s.erase(gt, 1);
        if (!all) break;
        p = s.find("<#", p);
    }
    return s;
}

}  // namespace

// Entities and markers taken in one pass give what their rules give.
TEST(HtmlEngineWork, EntitiesAndMarkersFollowTheirRules)
{
    const char* texts[] = {
        "a &amp; b",    "&amp;quot;",  "&amp;amp;quot;x", "&&amp;",       "&amp;&quot;",   "&AMP;Amp;copy;",
        "&amp;&amp;;",  "&quot&amp;;", "x&amp;a&amp;mp;", "&&&amp;amp;&", "&permil;&euro;", "<#a>b",
        "<#a<#b>c>d",   "<#a<>#b>c",   "<<#a>>",          "<#<#<#>>>",    "a<#b",          "<#>>>x<#y>",
        "<#a>&amp;<#b>", "&amp;<#x>&quot;<#>",
    };
    for (const char* t : texts)
        for (HTMLVariant v : kVariants) {
            SCOPED_TRACE(std::string(t) + " " + std::to_string(int(v)));
            const bool grid = v == HTMLVariant::Grid;
            std::string expected = MarkersByRule(EntitiesByRule(t, grid), grid);
            // Only what is left as text is compared: tags go, and "&lt;" and "&gt;" turn
            // into angle brackets in the pieces.
            Surface s;
            const auto r = Measure(s, t, v);
            std::string stripped;
            for (std::size_t i = 0; i < expected.size();) {
                if (expected[i] == '<') {
                    const std::size_t gt = expected.find('>', i);
                    if (gt == std::string::npos || expected.size() - i <= 2) break;
                    i = gt + 1;
                } else {
                    stripped += expected[i++];
                }
            }
            EXPECT_EQ(r.StrippedText, stripped);
        }
}

namespace {

struct Piece {
    std::string text;
    bool bold = false;
};
using Lines = std::vector<std::vector<Piece>>;

// A piece's width as each variant measures it: its text extent in the tree, DrawTextEx
// with DT_CALCRECT in the line's rectangle (cut with an ellipsis without wrapping) in
// the others.
int PieceWidthOf(Surface& s, const Piece& piece, HTMLVariant v, TRect line, bool wrap)
{
    s.C()->Font().SetStyle(piece.bold ? TFontStyles(fsBold) : TFontStyles());
    int width = 0;
    if (v == HTMLVariant::Tree) {
        TSize size;
        GetTextExtentPoint32(s.C()->Handle(), piece.text, -1, size);
        width = size.cx;
    } else {
        const UINT flags =
            (v == HTMLVariant::Grid ? 0xA68u : 0x268u) | (wrap ? 0u : UINT(DT_END_ELLIPSIS)) | DT_CALCRECT;
        TRect r = line;
        DrawTextEx(s.C()->Handle(), piece.text, -1, &r, flags);
        width = r.Right - line.Left;
    }
    s.C()->Font().SetStyle(TFontStyles());
    return width;
}

// The width of the widest line: its pieces side by side, less a blank that ends it.
int WidestLine(Surface& s, const Lines& lines, HTMLVariant v, TRect rect, bool wrap)
{
    TRect line = rect;
    line.Left += 1;
    int widest = 0;
    for (const auto& pieces : lines) {
        int w = 0;
        for (const Piece& piece : pieces) w += PieceWidthOf(s, piece, v, line, wrap);
        if (!pieces.empty() && !pieces.back().text.empty() && pieces.back().text.back() == ' ')
            w -= PieceWidthOf(s, {" ", pieces.back().bold}, HTMLVariant::Tree, line, wrap);
        widest = std::max(widest, w);
    }
    return widest;
}

}  // namespace

// A size asked for is the width of the widest line however far the text reaches past its
// rectangle, with and without wrapping and whatever lies below the rectangle: in the tree
// the whole extent of every piece, in the grid and the panel a piece cut with an ellipsis
// where no wrapping lets it stand whole. Measuring reads the text once at most.
TEST(HtmlEngineWork, ASizeAskedForIsTheWidestLineHoweverLong)
{
    Surface probe;
    const std::string name = Repeat("KeelFrameChineTransom", 30);
    const std::string huge(100000, 'W');
    const std::string amps = Repeat("&amp;", 1000);
    // Wider than "aaa " and than "bbb", narrower than both.
    const int twoWords = 1 + probe.TW("aaa ") + probe.TW("bbb") / 2;
    struct Case {
        const char* what;
        std::string text;
        int width, height;
        // The pieces of each line in a variant, wrapped or not.
        std::function<Lines(HTMLVariant v, bool wrap)> lines;
        int lineCount = 0;  // when not 0, the lines MeasuredHeight holds
    };
    auto same = [](Lines l) { return [l](HTMLVariant, bool) { return l; }; };
    // "&amp;" is one ampersand in the grid, two (one drawn) in the others.
    auto amp = [](HTMLVariant v) { return std::string(v == HTMLVariant::Grid ? "&" : "&&"); };
    const auto kTree = HTMLVariant::Tree;
    const Case cases[] = {
        {"a name in 60 px", name, 60, 22, same({{{name}}})},
        {"a name in 400 px", name, 400, 22, same({{{name}}})},
        {"a node text in 60 px", NodeText(name), 60, 22, same({{{"Name: "}, {name}}})},
        {"a node text in 400 px", NodeText(name), 400, 22, same({{{"Name: "}, {name}}})},
        {"a name below a rectangle a pixel high", "a<BR>" + name, 60, 1, same({{{"a"}}, {{name}}}), 2},
        {"32 characters", std::string(32, 'W'), 60, 22, same({{{std::string(32, 'W')}}})},
        {"33 characters", std::string(33, 'W'), 60, 22, same({{{std::string(33, 'W')}}})},
        {"100,000 characters", huge, 60, 22, same({{{huge}}})},
        {"a bold name after a word", "ab<B>" + name + "</B>", 60, 22, same({{{"ab"}, {name, true}}})},
        {"a bold word after a name", name + "<B>x</B>", 60, 22,
         [&](HTMLVariant v, bool) { return v == kTree ? Lines{{{name}}} : Lines{{{name}, {"x", true}}}; }},
        {"a name after a word", "aaa " + name, 60, 22,
         [&](HTMLVariant, bool wrap) { return wrap ? Lines{{{"aaa "}, {name}}} : Lines{{{"aaa " + name}}}; }},
        {"two words wider than the rectangle", "aaa bbb", twoWords, 22,
         [](HTMLVariant, bool wrap) { return wrap ? Lines{{{"aaa "}}, {{"bbb"}}} : Lines{{{"aaa bbb"}}}; }},
        {"a thousand ampersands", amps, 60, 22, [&](HTMLVariant v, bool) { return Lines{{{Repeat(amp(v), 1000)}}}; }},
        {"an ampersand between words", "a &amp; b", 400, 22,
         [&](HTMLVariant v, bool wrap) {
             return wrap ? Lines{{{"a "}, {amp(v) + " "}, {"b"}}} : Lines{{{"a " + amp(v) + " b"}}};
         }},
        {"angle brackets", "&lt;B&gt;", 400, 22, same({{{"<B>"}}})},
        {"a blank that does not break", "x&nbsp;y", 400, 22, same({{{"x y"}}})},
        {"the per-mille sign", "&permil;", 400, 22, same({{{"\x89"}}})},
        {"a narrow name", "Keel", 400, 22, same({{{"Keel"}}})},
        {"a narrow node text", NodeText("Keel"), 400, 22, same({{{"Name: "}, {"Keel"}}})},
        {"a trailing blank", "abc ", 400, 22, same({{{"abc "}}})},
        {"the empty text", "", 60, 22, same({})},
    };
    for (const Case& c : cases)
        for (HTMLVariant v : kVariants)
            for (bool wrap : {false, true}) {
                SCOPED_TRACE(std::string(c.what) + ", variant " + std::to_string(int(v)) + (wrap ? ", wrapped" : ""));
                Surface s;
                const TRect rect = Rect(0, 0, c.width, c.height);
                const int widest = WidestLine(s, c.lines(v, wrap), v, rect, wrap);
                const std::uint64_t before = TextCharactersHandled();
                const html::HTMLDrawResult r = Measure(s, c.text, v, rect, wrap);
                // The tree reads each piece once; the others measure again the start of
                // one they cut with an ellipsis.
                EXPECT_LE(TextCharactersHandled() - before, c.text.size() + (v == kTree ? 16 : 160));
                EXPECT_EQ(r.MeasuredWidth, widest);
                if (c.lineCount) {
                    EXPECT_EQ(r.MeasuredHeight, c.lineCount * s.GH());
                }
            }
}

// The tree's measured width and where a link's rectangle begins and ends are the same whether
// a call measures, paints or hit-tests: every piece counts its whole extent, a long one too,
// in a rectangle that holds every line (a wrapped link's left edge is left out). Random texts of words,
// links, bold runs and long pieces in rows of random widths; KORVELO_HTML_WIDTH_RUNS sets
// how many (200 here).
TEST(HtmlEngineWork, TheTreesWidthIsOneInEveryCall)
{
    const char* env = std::getenv("KORVELO_HTML_WIDTH_RUNS");
    const int runs = env ? std::atoi(env) : 200;
    std::mt19937 rng(160);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    int differ = 0;
    for (int run = 0; run < runs; ++run) {
        std::string text;
        for (int k = 1 + pick(5); k > 0; --k) {
            std::string piece = pick(3) == 0 ? std::string(std::size_t(1 + pick(400)), 'W') : Repeat("Keel ", std::size_t(1 + pick(4)));
            switch (pick(4)) {
            case 0: text += "<A href=\"h" + std::to_string(k) + "\">" + piece + "</A>"; break;
            case 1: text += "<B>" + piece + "</B>"; break;
            default: text += piece;
            }
        }
        const int width = 50 + pick(400);
        const bool wrap = pick(2) == 0;
        const TRect rect = Rect(2, 2, 2 + width, 2000);
        SCOPED_TRACE("run " + std::to_string(run) + ": " + text.substr(0, 80) + " in " + std::to_string(width) +
                     (wrap ? ", wrapped" : ""));
        Surface s(500, 80);
        const int hx = 2 + pick(width), hy = 2 + pick(20);
        Call paint(s, text, HTMLVariant::Tree, rect);
        paint.p.WordWrap = wrap;
        paint.p.HitX = hx, paint.p.HitY = hy;
        paint.Run();
        Call hit(s, text, HTMLVariant::Tree, rect);
        hit.p.WordWrap = wrap;
        hit.HitAt(hx, hy).Run();
        Call measure(s, text, HTMLVariant::Tree, rect);
        measure.p.WordWrap = wrap;
        measure.p.MeasureOnly = true;
        measure.p.HitX = hx, measure.p.HitY = hy;
        measure.Run();
        EXPECT_EQ(paint.r.MeasuredWidth, measure.r.MeasuredWidth);
        EXPECT_EQ(hit.r.MeasuredWidth, measure.r.MeasuredWidth);
        EXPECT_EQ(paint.r.HoverRect.Right, hit.r.HoverRect.Right);
        if (!wrap) {
            EXPECT_EQ(paint.r.HoverRect.Left, hit.r.HoverRect.Left);
            EXPECT_EQ(paint.r.HoverRect.Top, hit.r.HoverRect.Top);
        }
        differ += paint.r.MeasuredWidth != measure.r.MeasuredWidth || hit.r.MeasuredWidth != measure.r.MeasuredWidth;
    }
    if (env) std::printf("%d random texts, %d with another width in one call\n", runs, differ);
}

// A hundred to four hundred "W" in a row 200 wide: each call counts the whole row.
TEST(HtmlEngineWork, ALongPieceCountsWholeInThePaint)
{
    for (const int n : {100, 150, 200, 400}) {
        Surface s(500, 80);
        const std::string text = std::string(std::size_t(n), 'W');
        const int whole = s.TW(text);
        Call paint(s, text, HTMLVariant::Tree, Rect(0, 0, 200, 20));
        paint.Run();
        Call hit(s, text, HTMLVariant::Tree, Rect(0, 0, 200, 20));
        hit.HitAt(100, 10).Run();
        EXPECT_EQ(paint.r.MeasuredWidth, whole) << n;
        EXPECT_EQ(hit.r.MeasuredWidth, whole) << n;
        EXPECT_EQ(Measure(s, text, HTMLVariant::Tree, Rect(0, 0, 200, 20)).MeasuredWidth, whole) << n;
    }
}
