// What laying out and drawing costs: long names and deep markup cost work in proportion
// to what shows and to the text, and look as they always did.
#include <gtest/gtest.h>

#include <cstdint>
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

// Draws text without wrapping as a one-line row; the characters the host measured or drew.
std::uint64_t DrawRow(Surface& s, const std::string& text, HTMLVariant v)
{
    const std::uint64_t before = TextCharactersHandled();
    Call c(s, text, v, Rect(2, 2, 300, 22));
    c.p.WordWrap = false;
    c.p.HitX = 150;
    c.p.HitY = 10;
    c.Run();
    Call m(s, text, v, Rect(2, 2, 300, 22));
    m.p.MeasureOnly = true;
    m.Run();
    return TextCharactersHandled() - before;
}

const HTMLVariant kVariants[] = {HTMLVariant::Grid, HTMLVariant::Tree, HTMLVariant::Panel};

}  // namespace

// A megabyte-long name is cut at the row's end with the work of what fits there, every
// paint, and draws exactly as a name of a few hundred characters with the same start.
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
                const std::uint64_t work = DrawRow(a, text, v);
                EXPECT_LT(work, 40000u) << "paint " << paint;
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
