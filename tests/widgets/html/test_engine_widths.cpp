// Every layout reports one width for a text whichever call lays it out: a measure, a
// paint and a hit test give the same MeasuredWidth and HoverRect, and that width is the
// text's whole extent, a long piece in a narrow rectangle and the lines below the rectangle
// too. The link under the point is the same in every call and variant. Random texts: a
// fixed sample in the suite, KORVELO_GENERATOR_RUNS for a long run.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/Generators.h"
#include "test_engine_support.h"

using namespace enginetest;
using html::HTMLVariant;

namespace {

// Every variant in a rectangle its paint may fill, hit below it.
Outcome Laid(const std::string& text, int width, bool wrap, Pass pass, HTMLVariant v = HTMLVariant::Tree)
{
    Surface s(width + 100, 200);
    Call c(s, text, v, Rect(0, 0, width, 180));
    c.p.WordWrap = wrap;
    c.p.HoverLink = 1;
    c.p.HoverStyle = true;
    c.p.ReportFocusLinkRect = true;  // the first link's rectangle in every call
    c.p.FocusLink = 1;
    c.HitAt(width + 40, 190);
    return OutcomeOf(c.RunAs(pass));
}

// The differences between the three calls, empty when they agree.
std::string Disagreement(const std::string& text, int width, bool wrap, HTMLVariant v = HTMLVariant::Tree)
{
    return enginetest::Disagreement([&](Pass k) { return Laid(text, width, wrap, k, v); },
                                    [](const Outcome& a, const Outcome& b) {
                                        return a.width == b.width && a.hover.Right == b.hover.Right && a.link == b.link;
                                    });
}

std::string Ws(int n) { return std::string(std::size_t(n), 'W'); }

}  // namespace

// n "W" in a 200-wide rectangle, plain, as a link, and followed by a link, wrapped or not:
// each call gives one MeasuredWidth and HoverRect, the W's whole width where they stand
// alone or as the link.
TEST(HtmlEngineWidths, ALongPieceMeasuresItsWholeWidthInEveryCall)
{
    for (int n : {100, 150, 200, 400}) {
        Surface s;
        const int whole = s.C()->TextWidth(Ws(n));
        const struct {
            const char* name;
            std::string text;
            bool wholeWidth;
        } rows[] = {
            {"plain", Ws(n), true},
            {"a link", "<A href=\"x\">" + Ws(n) + "</A>", true},
            {"then a link", Ws(n) + " <A href=\"x\">link</A>", false},
        };
        for (const auto& row : rows)
            for (bool wrap : {false, true}) {
                const std::string what = std::to_string(n) + " W, " + row.name + (wrap ? ", wrapped" : "");
                if (row.wholeWidth) {
                    for (Pass mode : {Pass::Measure, Pass::Paint, Pass::HitTest})
                        EXPECT_EQ(Laid(row.text, 200, wrap, mode).width, whole) << what << ", call " << int(mode);
                }
                EXPECT_EQ(Disagreement(row.text, 200, wrap), "") << what;
            }
    }
}

// Lines below the rectangle: a paint and a hit test draw and hit-test none of them, yet
// report the width and the focused link's rectangle a measure gives; the height, the
// links counted and the stripped text stay those of the lines drawn.
TEST(HtmlEngineWidths, LinesBelowTheRectangleCountInEveryCall)
{
    const std::string below = "<A href=\"x\">" + Ws(12) + "</A><BR>draught";
    // The rectangle holds the lines shown; the link below is the focused one (counted from 1).
    const struct {
        const char* name;
        std::string text, shown;
        int lines, focus;
    } rows[] = {
        {"one line shown", "Hull<BR>" + below, "Hull<BR>", 1, 1},
        {"two lines shown", "Hull<BR>i<BR>" + below, "Hull<BR>i<BR>", 2, 1},
        {"a link closed on a line shown", "<A href=\"y\">Hull<BR>i</A><BR>" + below, "<A href=\"y\">Hull<BR>i</A><BR>",
         2, 2},
    };
    for (const auto& row : rows)
        for (bool wrap : {false, true}) {
            const std::string what = std::string(row.name) + (wrap ? ", wrapped" : "");
            Surface s;
            auto run = [&](const std::string& text, Pass mode) {
                Call c(s, text, HTMLVariant::Tree, Rect(0, 0, 200, (row.lines - 1) * s.GH()));
                c.p.WordWrap = wrap;
                c.p.FocusLink = row.focus;
                c.p.ReportFocusLinkRect = true;
                return c.RunAs(mode).r;
            };
            const auto m = run(row.text, Pass::Measure);
            EXPECT_EQ(m.MeasuredWidth, s.TW(Ws(12))) << what;
            EXPECT_EQ(m.HoverRect.Right, 1 + m.MeasuredWidth) << what;
            for (Pass mode : {Pass::Paint, Pass::HitTest}) {
                const auto r = run(row.text, mode), shown = run(row.shown, mode);
                EXPECT_EQ(r.MeasuredWidth, m.MeasuredWidth) << what << ", call " << int(mode);
                EXPECT_EQ(r.HoverRect, m.HoverRect) << what << ", call " << int(mode);
                EXPECT_EQ(r.MeasuredHeight, shown.MeasuredHeight) << what << ", call " << int(mode);
                EXPECT_EQ(r.LinkCount, shown.LinkCount) << what << ", call " << int(mode);
                EXPECT_EQ(r.StrippedText, shown.StrippedText) << what << ", call " << int(mode);
            }
        }
}

// A point on the first line, right of a link, where the next link's word was measured
// before it went to the second line: every call and variant reports that second link,
// and no earlier link's end takes its mark.
TEST(HtmlEngineWidths, ALinkMovedToTheNextLineKeepsItsMark)
{
    const std::string text = "<A href=\"x\">one</A> <A href=\"y\">" + Ws(10) + "</A>";
    for (HTMLVariant v : {HTMLVariant::Grid, HTMLVariant::Tree, HTMLVariant::Panel}) {
        Surface s;
        const int x = 1 + s.TW("one ") + 20;
        ASSERT_LT(s.TW(Ws(10)), 129);
        ASSERT_GT(s.TW("one ") + s.TW(Ws(10)), 129);
        html::HTMLDrawResult first;
        for (Pass mode : {Pass::Measure, Pass::Paint, Pass::HitTest}) {
            Call c(s, text, v, Rect(0, 0, 130, 100));
            c.p.WordWrap = true;
            c.HitAt(x, s.GH() / 2);
            const html::HTMLDrawResult r = c.RunAs(mode).r;
            const std::string what = "variant " + std::to_string(int(v)) + ", call " + std::to_string(int(mode));
            EXPECT_EQ(r.LinkUnderPoint, 2) << what;
            EXPECT_EQ(r.AnchorValue, "y") << what;
            if (mode == Pass::Measure)
                first = r;
            else
                EXPECT_EQ(r.HoverRect, first.HoverRect) << what;
        }
    }
}

// Random texts, each laid out by the three calls with one point to test, below the
// rectangle: where a line reaches past the rectangle's right, that point lies on it.
TEST(HtmlEngineWidths, RandomTextsMeasureAlikeInEveryCall)
{
    const unsigned runs = testsupport::GeneratorRuns(120);
    std::mt19937 rng(160231);
    const char* pieces[] = {"W", "i", " ", "Hull ", "draught", "<B>", "</B>", "<I>", "</I>", "<BR>",
                            "<A href=\"a\">", "</A>", "<FONT size=\"14\">", "</FONT>", "&amp;", "Z"};
    int differ = 0;
    for (unsigned run = 0; run < runs; ++run) {
        std::string text;
        const int parts = 1 + int(rng() % 12);
        for (int i = 0; i < parts; ++i) {
            const std::string piece = pieces[rng() % (sizeof pieces / sizeof *pieces)];
            const int repeat = rng() % 4 == 0 ? 1 + int(rng() % 200) : 1;
            for (int k = 0; k < repeat; ++k) text += piece;
        }
        const int width = 40 + int(rng() % 300);
        const bool wrap = rng() % 2;
        for (HTMLVariant v : {HTMLVariant::Tree, HTMLVariant::Grid, HTMLVariant::Panel}) {
            if (v != HTMLVariant::Tree && !wrap) continue;  // their paint cuts a piece to what is left of its line
            const std::string said = Disagreement(text, width, wrap, v);
            if (!said.empty()) {
                ++differ;
                ADD_FAILURE() << "run " << run << ", variant " << int(v) << ", width " << width
                              << (wrap ? ", wrapped" : "") << ": " << said << "\n  text: " << text.substr(0, 200);
            }
        }
    }
    EXPECT_EQ(differ, 0) << "of " << runs << " texts";
}
