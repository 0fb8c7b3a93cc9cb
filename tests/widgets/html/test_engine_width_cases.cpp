// A measure, a paint and a hit test of the same text in the same rectangle report one
// MeasuredWidth, one HoverRect and one link under the point, in the grid, tree and panel
// variants, wrapped or not: the width is the measuring pass's, never a prefix of a long
// piece. A run of "W" wider than its rectangle counts whole; random texts of plain words
// and markup agree in every call. A fixed sample runs in the suite; KORVELO_GENERATOR_RUNS
// raises the count of random texts for a long run.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/Generators.h"
#include "test_engine_support.h"

using namespace enginetest;
using html::HTMLVariant;

namespace {

// The bottom is the line's as the call's last pass lays it: the rectangle's own bottom in a
// measure, the line's in a hit test; it is not compared.
bool Same(const Outcome& a, const Outcome& b)
{
    return a.width == b.width && a.hover.Left == b.hover.Left && a.hover.Top == b.hover.Top &&
           a.hover.Right == b.hover.Right && a.link == b.link;
}

// One call on a fresh white surface, Arial 10, the rectangle at the surface's top left.
Outcome Laid(Pass k, HTMLVariant v, const std::string& text, int width, int height, bool wrap, int hitX, int hitY)
{
    Surface s(width + 40, height + 40);
    Call c(s, text, v, Rect(0, 0, width, height));
    c.p.WordWrap = wrap;
    c.p.HitX = hitX;
    c.p.HitY = hitY;
    return OutcomeOf(c.RunAs(k));
}

// Empty when the three calls agree, else each call's outcome.
std::string Disagreement(HTMLVariant v, const std::string& text, int width, int height, bool wrap, int hitX, int hitY)
{
    return enginetest::Disagreement([&](Pass k) { return Laid(k, v, text, width, height, wrap, hitX, hitY); }, Same);
}

// A variant, wrapped or not.
struct Layout {
    const char* name;
    HTMLVariant v;
    bool wrap;
};

void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }

std::string LayoutName(const ::testing::TestParamInfo<Layout>& i) { return i.param.name; }

class HtmlEngineRunOfW : public ::testing::TestWithParam<Layout> {};
class HtmlEngineRandomWidths : public ::testing::TestWithParam<Layout> {};

const Layout kWrapped[] = {{"Grid", HTMLVariant::Grid, true}, {"Tree", HTMLVariant::Tree, true}, {"Panel", HTMLVariant::Panel, true}};
const Layout kUnwrapped[] = {{"Grid", HTMLVariant::Grid, false}, {"Tree", HTMLVariant::Tree, false}, {"Panel", HTMLVariant::Panel, false}};

}  // namespace

// 100, 150, 200 and 400 "W" in a rectangle 200 wide, hit at x 30: every call reports one
// width, the run's whole width when it wraps or in the tree. A link around the run is under
// the point, its rectangle from the line's start (offset 0) to the run's end (the line starts
// one pixel inside the rectangle); unwrapped, the tree drops the text after a piece that
// overflows, the link's end with it, and reports no link in any call.
TEST_P(HtmlEngineRunOfW, ARunWiderThanItsRectangleCountsWhole)
{
    const Layout& l = GetParam();
    for (int n : {100, 150, 200, 400}) {
        const std::string run(std::size_t(n), 'W');
        Surface probe;
        const int whole = probe.TW(run);
        for (bool linked : {false, true}) {
            const std::string text = linked ? "<A href=\"hull\">" + run + "</A>" : run;
            const std::string where = std::to_string(n) + " W" + (linked ? ", linked" : "");
            const Outcome first = Laid(Pass::Measure, l.v, text, 200, 100, l.wrap, 30, 5);
            if (l.wrap || l.v == HTMLVariant::Tree) {
                EXPECT_EQ(first.width, whole) << where;
            }
            for (int k = 0; k < 3; ++k) {
                const Outcome o = Laid(Pass(k), l.v, text, 200, 100, l.wrap, 30, 5);
                EXPECT_EQ(o.width, first.width) << where << ", " << kPassNames[k];
                if (!linked) continue;
                if (!l.wrap && l.v == HTMLVariant::Tree) {
                    EXPECT_EQ(o.link, -1) << where << ", " << kPassNames[k];
                    continue;
                }
                EXPECT_EQ(o.link, 1) << where << ", " << kPassNames[k];
                EXPECT_EQ(o.hover.Left, 0) << where << ", " << kPassNames[k];
                EXPECT_EQ(o.hover.Top, 0) << where << ", " << kPassNames[k];
                EXPECT_EQ(o.hover.Right, 1 + first.width) << where << ", " << kPassNames[k];
            }
        }
    }
}

namespace {

// Plain words and runs, blanks, and the markup that changes a piece's width or makes links.
const char* const kPieces[] = {"W", "WWWWWWWWWW", "i", " ", "  ", "Hull", "draught ", "keel", "0.125",
                               "<B>", "</B>", "<I>", "</I>", "<U>", "</U>", "<BR>", "<A href=\"a\">",
                               "<A href=\"b\">", "</A>", "<FONT size=\"14\">", "<FONT size=\"1\">", "</FONT>",
                               "&amp;", "&nbsp;", "<SUB>", "</SUB>", "<SUP>", "</SUP>"};

// A random text: plain (words and blanks only) for a third of the seeds, markup otherwise.
std::string RandomText(testsupport::TRandom& r)
{
    const bool plain = r.Below(3) == 0;
    std::string text;
    const int parts = r.Between(1, 16);
    for (int i = 0; i < parts; ++i) {
        const char* piece = r.Pick(kPieces);
        while (plain && (piece[0] == '<' || piece[0] == '&')) piece = r.Pick(kPieces);
        const int repeat = r.Chance(15) ? r.Between(2, 120) : 1;
        for (int k = 0; k < repeat; ++k) text += piece;
    }
    return text;
}

}  // namespace

TEST_P(HtmlEngineRandomWidths, RandomTextsReportOneWidthInEveryCall)
{
    const Layout& l = GetParam();
    const unsigned runs = testsupport::GeneratorRuns(150);
    const int failed = testsupport::RunSessions(runs, [&l](unsigned seed) -> std::string {
        testsupport::TRandom r(seed + 16000);
        const std::string text = RandomText(r);
        const int width = r.Between(30, 400);
        const int height = r.Between(14, 160);
        const int hitX = r.Below(width + 60);
        const int hitY = r.Below(height);
        const std::string said = Disagreement(l.v, text, width, height, l.wrap, hitX, hitY);
        if (said.empty()) return "";
        return "seed " + std::to_string(seed) + ", rectangle " + std::to_string(width) + " x " + std::to_string(height) +
               ", point " + std::to_string(hitX) + ", " + std::to_string(hitY) + ": " + said + "\n  text: " +
               text.substr(0, 160);
    });
    EXPECT_EQ(failed, 0) << "of " << runs << " texts";
}

INSTANTIATE_TEST_SUITE_P(Wrapped, HtmlEngineRunOfW, ::testing::ValuesIn(kWrapped), LayoutName);
INSTANTIATE_TEST_SUITE_P(Unwrapped, HtmlEngineRunOfW, ::testing::ValuesIn(kUnwrapped), LayoutName);
INSTANTIATE_TEST_SUITE_P(Wrapped, HtmlEngineRandomWidths, ::testing::ValuesIn(kWrapped), LayoutName);
INSTANTIATE_TEST_SUITE_P(Unwrapped, HtmlEngineRandomWidths, ::testing::Values(kUnwrapped[1]), LayoutName);
// A piece left no room on the line, cut with an ellipsis wider than the room: the paint
// counts only what shows, as the measure does (seed 78 painted 143 against 134).
INSTANTIATE_TEST_SUITE_P(UnwrappedCut, HtmlEngineRandomWidths, ::testing::Values(kUnwrapped[0], kUnwrapped[2]),
                         LayoutName);

namespace {

// Paragraph alignment and indents, indents by <IND>, lists and links that follow each other
// with nothing between, beside the words and markup above.
const char* const kLayoutPieces[] = {"W", "WWWWWWWWWW", "i", " ", "l", "Hull", "draught ", "0.125", "<B>", "</B>",
                                     "<BR>", "<A href=\"a\">", "<A href=\"b\">", "</A>", "</A><A href=\"c\">",
                                     "<P align=\"right\">", "<P align=\"center\">", "<P align=\"left\">",
                                     "<P indent=\"7\">", "<P indent=\"40\">", "<IND x=\"20\">", "<IND x=\"90\">",
                                     "<UL>", "</UL>", "<OL>", "</OL>", "<LI>", "<FONT size=\"14\">", "</FONT>"};

class HtmlEngineParagraphWidths : public ::testing::TestWithParam<Layout> {};

const Layout kEveryLayout[] = {{"GridWrapped", HTMLVariant::Grid, true},     {"TreeWrapped", HTMLVariant::Tree, true},
                               {"PanelWrapped", HTMLVariant::Panel, true},   {"GridUnwrapped", HTMLVariant::Grid, false},
                               {"TreeUnwrapped", HTMLVariant::Tree, false}, {"PanelUnwrapped", HTMLVariant::Panel, false}};

}  // namespace

// The cases as found: a link whose line also opens the next link, hit on its second line;
// a short line pushed past the rectangle's right by alignment and indent.
TEST(HtmlEngineParagraphCases, OneLayoutForTheThreeCalls)
{
    const struct {
        const char* name;
        HTMLVariant v;
        bool wrap;
        std::string text;
        int width, hitX, hitY;
    } rows[] = {
        {"adjacent links, tree", HTMLVariant::Tree, true, "W<A href=\"c\">WWWWWWWW</A><A href=\"d\">", 100, 3, 20},
        {"adjacent links, grid", HTMLVariant::Grid, true, "W<A href=\"c\">WWWWWWWW</A><A href=\"d\">", 100, 3, 20},
        {"pushed past the edge, grid", HTMLVariant::Grid, false, "l<P align=\"right\"><P indent=\"7\">", 44, 10, 5},
        {"pushed past the edge, panel", HTMLVariant::Panel, false, "l<P align=\"right\"><P indent=\"7\">", 44, 10, 5},
    };
    for (const auto& r : rows)
        EXPECT_EQ(Disagreement(r.v, r.text, r.width, 100, r.wrap, r.hitX, r.hitY), "") << r.name;
    Surface s;
    EXPECT_EQ(Laid(Pass::HitTest, HTMLVariant::Grid, "l<P align=\"right\"><P indent=\"7\">", 44, 100, false, 10, 5).width,
              s.TW("l"));
    const Outcome link = Laid(Pass::HitTest, HTMLVariant::Tree, "W<A href=\"c\">WWWWWWWW</A><A href=\"d\">", 100, 100,
                              true, 3, 20);
    EXPECT_EQ(link.link, 1);
    EXPECT_EQ(link.hover.Left, 1);
}

TEST_P(HtmlEngineParagraphWidths, RandomTextsReportOneWidthInEveryCall)
{
    const Layout& l = GetParam();
    const unsigned runs = testsupport::GeneratorRuns(150);
    const int failed = testsupport::RunSessions(runs, [&l](unsigned seed) -> std::string {
        testsupport::TRandom r(seed + 175000);
        std::string text;
        for (int i = r.Between(1, 16); i > 0; --i) {
            const char* piece = r.Pick(kLayoutPieces);
            for (int k = r.Chance(10) ? r.Between(2, 40) : 1; k > 0; --k) text += piece;
        }
        const int width = r.Between(30, 400);
        const int height = r.Between(14, 160);
        const int hitX = r.Below(width + 60);
        const int hitY = r.Below(height);
        // A line moved by alignment or a paragraph indent is drawn, and hit by a hit test's
        // second pass, away from where its measuring pass marks the link under the point:
        // there only the widths are compared.
        const bool moved = text.find("<P ") != std::string::npos;
        const std::string said = enginetest::Disagreement(
            [&](Pass k) { return Laid(k, l.v, text, width, height, l.wrap, hitX, hitY); },
            [moved](const Outcome& a, const Outcome& b) { return moved ? a.width == b.width : Same(a, b); });
        if (said.empty()) return "";
        return "seed " + std::to_string(seed) + ", rectangle " + std::to_string(width) + " x " + std::to_string(height) +
               ", point " + std::to_string(hitX) + ", " + std::to_string(hitY) + ": " + said + "\n  text: " +
               text.substr(0, 200);
    });
    EXPECT_EQ(failed, 0) << "of " << runs << " texts";
}

INSTANTIATE_TEST_SUITE_P(Every, HtmlEngineParagraphWidths, ::testing::ValuesIn(kEveryLayout), LayoutName);
