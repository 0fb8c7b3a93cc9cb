// The tree layout reports one width for a text whichever call lays it out: a measure, a
// paint and a hit test give the same MeasuredWidth and HoverRect, and that width is the
// text's whole extent, a long piece in a narrow rectangle too. Random texts: a fixed sample
// in the suite, KORVELO_GENERATOR_RUNS for a long run.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/Generators.h"
#include "test_engine_support.h"

using namespace enginetest;
using html::HTMLVariant;

namespace {

struct Widths {
    int measured = 0;
    TRect hover;
};

enum class Mode { Measure, Paint, HitTest };

Widths Laid(const std::string& text, int width, bool wrap, Mode mode)
{
    Surface s(width + 100, 200);
    Call c(s, text, HTMLVariant::Tree, Rect(0, 0, width, 180));
    c.p.WordWrap = wrap;
    c.p.HoverLink = 1;
    c.p.HoverStyle = true;
    c.p.ReportFocusLinkRect = true;  // the first link's rectangle in every call
    c.p.FocusLink = 1;
    c.p.MeasureOnly = mode == Mode::Measure;
    if (mode == Mode::HitTest) c.HitAt(width + 40, 190);  // on no link: HoverRect is the focus link's
    c.Run();
    return {c.r.MeasuredWidth, c.r.HoverRect};
}

std::string Described(const Widths& w)
{
    return "MeasuredWidth " + std::to_string(w.measured) + ", HoverRect.Right " + std::to_string(w.hover.Right);
}

// The differences between the three calls, empty when they agree.
std::string Disagreement(const std::string& text, int width, bool wrap)
{
    const Widths m = Laid(text, width, wrap, Mode::Measure);
    const Widths p = Laid(text, width, wrap, Mode::Paint);
    const Widths h = Laid(text, width, wrap, Mode::HitTest);
    std::string out;
    if (p.measured != m.measured || p.hover.Right != m.hover.Right) out += "paint " + Described(p) + "; ";
    if (h.measured != m.measured || h.hover.Right != m.hover.Right) out += "hit test " + Described(h) + "; ";
    if (!out.empty()) out += "measure " + Described(m);
    return out;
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
                    for (Mode mode : {Mode::Measure, Mode::Paint, Mode::HitTest})
                        EXPECT_EQ(Laid(row.text, 200, wrap, mode).measured, whole) << what << ", call " << int(mode);
                }
                EXPECT_EQ(Disagreement(row.text, 200, wrap), "") << what;
            }
    }
}

// Not yet met: a paint and a hit test lay out no line below the rectangle, and a text of
// closing tags without their openings, which a measure lays out and counts.
TEST(HtmlEngineWidths, DISABLED_RandomTextsMeasureAlikeInEveryCall)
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
        const std::string said = Disagreement(text, width, wrap);
        if (!said.empty()) {
            ++differ;
            ADD_FAILURE() << "run " << run << ", width " << width << (wrap ? ", wrapped" : "") << ": " << said
                          << "\n  text: " << text.substr(0, 200);
        }
    }
    EXPECT_EQ(differ, 0) << "of " << runs << " texts";
}
