// Text layout, styles, entities, links, wrapping and lists of the mini-HTML engine.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "test_engine_support.h"

using namespace enginetest;
using html::HTMLVariant;

namespace {

// The loops over this array run the empty text, ampersand, line spacing and ignored-tag checks, so
// a variant added here joins them at once. The line spacing test singles out Grid, which means a
// new entry would be expected to add spacing as Tree and Panel do.
const HTMLVariant kVariants[] = {HTMLVariant::Grid, HTMLVariant::Tree, HTMLVariant::Panel};

}  // namespace

TEST(HtmlEngineMeasure, EmptyTextIsOneLineOfNothing)
{
    for (HTMLVariant v : kVariants) {
        Surface s;
        auto r = Measure(s, "", v);
        EXPECT_EQ(r.MeasuredWidth, 0);
        // The height is one line and not 0: a text without characters still lays out a line.
        EXPECT_EQ(r.MeasuredHeight, s.GH());
        EXPECT_EQ(r.LinkCount, 0);
        // No link is reported as -1. Links are numbered from 1 in this field, as the hit tests
        // further down show, and LinkCount stays 0 separately.
        EXPECT_EQ(r.LinkUnderPoint, -1);
    }
}

TEST(HtmlEngineMeasure, PlainTextMeasuresAsTheCanvasDoes)
{
    Surface s;
    auto r = Measure(s, "Hello world");
    // The expected width is taken from the same canvas and not written as a number, so the check
    // holds whatever font metrics the machine supplies.
    EXPECT_EQ(r.MeasuredWidth, s.TW("Hello world"));
    EXPECT_EQ(r.MeasuredHeight, s.GH());
    EXPECT_EQ(r.StrippedText, "Hello world");
}

TEST(HtmlEngineMeasure, StylesChangeTheWidth)
{
    Surface s;
    // This is the baseline for the comparisons below. How much wider bold letters are depends on
    // the font, so bold text is checked by order (wider, narrower, equal) and never against a
    // pixel count.
    const int plain = Measure(s, "Hello world").MeasuredWidth;
    EXPECT_GT(Measure(s, "<B>Hello world</B>").MeasuredWidth, plain);
    EXPECT_EQ(Measure(s, "<B>Hello</B> world").MeasuredWidth, Measure(s, "<b>Hello</b> world").MeasuredWidth);
    // A closing tag ends the style: only the first word is bold.
    EXPECT_LT(Measure(s, "<B>Hello</B> world").MeasuredWidth, Measure(s, "<B>Hello world</B>").MeasuredWidth);
    // "<B" followed by more letters is not bold.
    EXPECT_EQ(Measure(s, "<BX>Hello world").MeasuredWidth, plain);
    // An unclosed <B> makes the rest bold.
    EXPECT_EQ(Measure(s, "<B>Hello world").MeasuredWidth, Measure(s, "<B>Hello world</B>").MeasuredWidth);
}

TEST(HtmlEngineMeasure, FontSizesAndFaces)
{
    Surface s;
    // The reference heights are read first, and the size is then set to 10 before anything is
    // measured. The markup calls therefore start from a base size that differs from both
    // references, and a size attribute that was ignored would show up as a wrong height.
    s.C()->Font().SetSize(12);
    const int h12 = s.GH();
    s.C()->Font().SetSize(20);
    const int h20 = s.GH();
    s.C()->Font().SetSize(10);
    // A size of 3 gives the height of font size 12, while 20 in the next check gives the height of
    // size 20. Low numbers are thus steps on a scale and larger ones are taken as the font size
    // itself.
    EXPECT_EQ(Measure(s, "<FONT size=\"3\">gh</FONT>").MeasuredHeight, h12);
    EXPECT_EQ(Measure(s, "<FONT size=\"20\">gh</FONT>").MeasuredHeight, h20);
    // After </FONT> the size is the canvas font's again; the canvas is left as it was.
    EXPECT_EQ(Measure(s, "<FONT size=\"20\">a</FONT><BR>b").MeasuredHeight, h20 + s.GH());
    EXPECT_EQ(s.C()->Font().Size(), 10);
    EXPECT_EQ(s.C()->Font().Name(), "Arial");
}

TEST(HtmlEngineMeasure, SubscriptMakesTheLineTaller)
{
    Surface s;
    const int gh = s.GH();
    const int digit = s.C()->TextHeight("2");
    // The line grows by a quarter of the digit's height, in whole pixels. With a digit height of
    // 16 the line gains 16 / 4 = 4, and with 15 it gains 3, because the division drops the
    // remainder; the expected value must use the same integer division.
    EXPECT_EQ(Measure(s, "H<SUB>2</SUB>O").MeasuredHeight, gh + digit / 4);
    EXPECT_EQ(Measure(s, "m<SUP>2</SUP>").MeasuredHeight, gh + digit / 4);
    EXPECT_EQ(Measure(s, "m<sup>2</sup>").MeasuredHeight, gh + digit / 4);
    // A superscript left open ends with its line.
    EXPECT_EQ(Measure(s, "m<SUP>2<BR>x").MeasuredHeight, 2 * gh + digit / 4);
}

TEST(HtmlEngineDraw, SuperscriptSitsHigherThanItsLine)
{
    Surface s;
    Draw(s, "x<SUP>x</SUP>");
    // Drawing starts one pixel in from the left edge, so the second letter begins at 1 plus the
    // width of the first. Ink left of this column belongs to the base letter and ink from it
    // onwards to the raised one.
    const int split = 1 + s.TW("x");
    Ink base = s.InkIn(Rect(0, 0, split, 100));
    Ink sup = s.InkIn(Rect(split, 0, 100, 100));
    ASSERT_FALSE(base.Empty());
    ASSERT_FALSE(sup.Empty());
    const int shift = s.C()->TextHeight("x") / 4;
    // Rows count downwards, so a positive difference means the raised letter ends higher. Top and
    // bottom must move by the same amount, which also shows that the letter is shifted and not
    // drawn in a smaller font.
    EXPECT_EQ(base.bottom - sup.bottom, shift);
    EXPECT_EQ(base.top - sup.top, shift);

    Surface t;
    Draw(t, "x<SUB>x</SUB>x");
    Ink first = t.InkIn(Rect(0, 0, split, 100));
    // The canvas is cut into three strips, one for each letter, so that each letter's ink can be
    // compared without its neighbours. The middle strip is exactly one letter wide.
    Ink sub = t.InkIn(Rect(split, 0, split + t.TW("x"), 100));
    Ink last = t.InkIn(Rect(split + t.TW("x"), 0, 300, 100));
    EXPECT_EQ(sub.bottom - first.bottom, shift);
    // Text after the subscript is back on the line's baseline.
    EXPECT_EQ(last.bottom, first.bottom);
}

TEST(HtmlEngineDraw, ColouredRunHasItsColour)
{
    Surface s;
    Draw(s, "<FONT color=\"#FF0000\">WWW</FONT>WWW");
    const int split = 1 + s.TW("WWW");
    EXPECT_GT(s.Count(Rect(0, 0, split, 40), clRed), 5);
    EXPECT_EQ(s.Count(Rect(split, 0, 300, 40), clRed), 0);
    EXPECT_GT(s.Count(Rect(split, 0, 300, 40), clBlack), 5);
    // Colour names, and the red-green-blue order of "#" colours.
    Surface t;
    // Green has the same digits in either byte order. What fixes the order is the #FF0000 run
    // above: FF0000 taken directly as a TColor, which keeps red in its low byte, would have come
    // out blue.
    Draw(t, "<FONT color=\"clBlue\">WWW</FONT> <FONT color=\"#00FF00\">WWW</FONT>");
    EXPECT_GT(t.Count(Rect(0, 0, split, 40), clBlue), 5);
    EXPECT_GT(t.Count(Rect(split, 0, 300, 40), clLime), 5);
    // Selected text keeps the caller's colours.
    Surface u;
    Call c(u, "<FONT color=\"#FF0000\">WWW</FONT>");
    c.p.Selected = true;
    c.Run();
    EXPECT_EQ(u.Count(Rect(0, 0, 300, 40), clRed), 0);
    EXPECT_GT(u.Count(Rect(0, 0, 300, 40), clBlack), 5);
}

TEST(HtmlEngineDraw, BackgroundRunsAndHighlight)
{
    Surface s;
    Draw(s, "<FONT bgcolor=\"#00FF00\">WW</FONT>WW");
    const int split = 1 + s.TW("WW");
    EXPECT_GT(s.Count(Rect(0, 0, split, 30), clLime, 0), 20);
    // The count starts one column after the split, so the column where the two runs meet is left
    // out. Text without bgcolor must leave its background unfilled.
    EXPECT_EQ(s.Count(Rect(split + 1, 0, 300, 30), clLime, 0), 0);

    // The override replaces a system colour for the whole process, which makes the expected
    // highlight independent of the desktop. It has to be cleared at the end or later tests would
    // see it; the checks in between are EXPECTs, which let the test run on to that line after a
    // failure.
    SetSysColorOverride(COLOR_HIGHLIGHT, RGB(0, 0, 128));
    Surface t;
    Draw(t, "<HI>WW</HI>WW");
    EXPECT_GT(t.Count(Rect(0, 0, split, 30), TColor(RGB(0, 0, 128)), 0), 20);
    EXPECT_EQ(t.Count(Rect(split + 1, 0, 300, 30), TColor(RGB(0, 0, 128)), 0), 0);
    ClearSysColorOverrides();
}

TEST(HtmlEngineDraw, HiddenTextIsNotDrawn)
{
    Surface a, b;
    // Comparing with a drawing of the visible word alone checks two things at once: the hidden
    // text leaves no ink, and it takes no room, since any width given to it would push the visible
    // word to the right.
    Draw(a, "<Z>hidden</Z>shown");
    Draw(b, "shown");
    AssertSamePixels(a, b, 200, 40);
}

TEST(HtmlEngineDraw, BlinkOffDrawsInTheBackgroundColour)
{
    Surface s;
    Call c(s, "<BL>WWW</BL>");
    c.p.BlinkVisible = false;
    c.Run();
    EXPECT_TRUE(s.AllInk().Empty());
    // The counterpart with BlinkVisible left at its default must show ink. Without it, an engine
    // that never drew blinking text would pass the first half.
    Surface t;
    Call d(t, "<BL>WWW</BL>");
    d.Run();
    EXPECT_FALSE(t.AllInk().Empty());
}

TEST(HtmlEngineDraw, ErrorUnderlineAndRule)
{
    Surface s;
    Draw(s, "<E>word</E>");
    const int gh = s.GH();
    // The strip covers rows gh - 2 to gh + 2, around the foot of the line. The exact row of the
    // underline is left open, while the colour must match exactly in more than 5 pixels.
    EXPECT_GT(s.Count(Rect(0, gh - 2, 60, gh + 3), clRed, 0), 5);
    Surface t;
    // One row of 300 columns is counted below. The expected 299 is one less than that, in line
    // with the single pixel that drawings here leave free at the left edge.
    Draw(t, "x<HR>y");
    // A black line across the rectangle under the first line.
    EXPECT_EQ(t.Count(Rect(0, gh + 1, 300, gh + 2), clBlack, 0), 299);
}

TEST(HtmlEngineDraw, ShadowIsOffsetInItsColour)
{
    auto drawShadowed = [](Surface& s, std::string_view text) {
        // Both texts get the same offset and shadow colour, so the tag is the one thing that
        // differs between the two drawings. Setting the offset alone must not produce a shadow.
        Call c(s, text);
        c.p.ShadowOffset = 2;
        c.p.ShadowColor = clRed;
        c.Run();
    };
    Surface s;
    // Thin letters leave a shadow moved by 2 pixels largely uncovered, so red pixels remain to be
    // counted beside the black strokes.
    drawShadowed(s, "<SHAD>III</SHAD>");
    EXPECT_GT(s.Count(Rect(0, 0, 100, 40), clRed), 3);
    // Without the tag there is no shadow.
    Surface t;
    drawShadowed(t, "III");
    EXPECT_EQ(t.Count(Rect(0, 0, 100, 40), clRed), 0);
}

TEST(HtmlEngineEntities, ReplacedPerVariant)
{
    struct Case {
        const char* text;
        HTMLVariant v;
        const char* stripped;
    };
    // Tree and Panel keep a doubled ampersand, the Win32 way of writing a literal one in text
    // where a single one marks a shortcut letter. Symbols become single bytes of the Windows-1252
    // code page. An ampersand made by one replacement can start another entity: "&amp;amp;" gives
    // "&amp;" and then "&". Unknown names, and names without their semicolon, stay as typed. The
    // tree stops at the first "<#" piece where the grid goes on to the second.
    const Case cases[] = {
        {"a &amp; b", HTMLVariant::Grid, "a & b"},
        {"a &amp; b", HTMLVariant::Tree, "a && b"},
        {"a &amp; b", HTMLVariant::Panel, "a && b"},
        {"&AMP;", HTMLVariant::Grid, "&"},
        {"&permil;&sect;&reg;&copy;&para;&trade;&euro;", HTMLVariant::Grid, "\x89\xA7\xAE\xA9\xB6\x99\x80"},
        {"&quot;q&quot;", HTMLVariant::Grid, "\"q\""},
        {"&lt;B&gt;", HTMLVariant::Grid, "<B>"},
        {"a&nbsp;b", HTMLVariant::Grid, "a b"},
        {"&unknown; &amp", HTMLVariant::Grid, "&unknown; &amp"},
        {"&amp;amp;", HTMLVariant::Grid, "&"},
        {"&amp;quot;", HTMLVariant::Grid, "\""},
        {"a<#b>c", HTMLVariant::Grid, "a#bc"},
        {"<#1><#2>", HTMLVariant::Grid, "#1#2"},
        {"<#1><#2>", HTMLVariant::Tree, "#1"},
    };
    for (const Case& c : cases) {
        Surface s;
        EXPECT_EQ(Measure(s, c.text, c.v).StrippedText, c.stripped) << c.text;
    }
}

TEST(HtmlEngineEntities, EscapedTagIsTextNotBold)
{
    Surface s;
    // Tags have to be recognised before entities are replaced. In the other order the text would
    // become a real bold tag, vanish from the output and leave just the width of a bold "x".
    auto r = Measure(s, "&lt;B&gt;x");
    EXPECT_EQ(r.MeasuredWidth, s.TW("<B>x"));
}

TEST(HtmlEngineEntities, AmpersandDrawsOnceInEveryVariant)
{
    for (HTMLVariant v : kVariants) {
        Surface a, b;
        Draw(a, "a &amp; b", v);
        // The reference is the same Grid drawing for each variant. Comparing the horizontal limits
        // of the ink is enough here: a doubled ampersand would move the right limit outwards, and
        // one swallowed as a shortcut mark would move it inwards.
        Draw(b, "a & b", HTMLVariant::Grid);
        Ink ia = a.AllInk(), ib = b.AllInk();
        EXPECT_EQ(ia.right, ib.right) << int(v);
        EXPECT_EQ(ia.left, ib.left) << int(v);
    }
}

TEST(HtmlEngineLinks, HitWhereDrawnAndNotBeside)
{
    Surface s;
    const std::string text = "one <A href=\"x\">two</A> <A href=\"y\">three</A>";
    const int gh = s.GH();
    // Each boundary builds on the one before it and the first includes the one-pixel left offset,
    // so x1 to x2 is the span of the first link and x3 to x4 that of the second. The blank between
    // them belongs to neither.
    const int x1 = 1 + s.TW("one ");
    const int x2 = x1 + s.TW("two");
    const int x3 = x2 + s.TW(" ");
    const int x4 = x3 + s.TW("three");

    // The fields anchor and link are compared only when hit is true; in the other rows they just
    // fill the table. Link numbers count from 1.
    struct Probe {
        int x, y;
        bool hit;
        const char* anchor;
        int link;
    };
    const Probe probes[] = {
        {(x1 + x2) / 2, gh / 2, true, "x", 1},
        {(x3 + x4) / 2, gh / 2, true, "y", 2},
        {3, gh / 2, false, "", -1},            // on plain text
        {x4 + 20, gh / 2, false, "", -1},      // right of the text
        {(x1 + x2) / 2, gh + 5, false, "", -1},  // below the line
    };
    for (const Probe& pr : probes) {
        // A new Call for each probe starts with fresh results, so a link found by one probe cannot
        // show up in the next.
        Call c(s, text);
        c.HitAt(pr.x, pr.y).Run();
        EXPECT_EQ(c.hit, pr.hit) << pr.x << "," << pr.y;
        if (pr.hit) {
            EXPECT_EQ(c.r.AnchorValue, pr.anchor);
            EXPECT_EQ(c.r.LinkUnderPoint, pr.link);
            // The 1 added and the 1 taken away cancel out, so the expected right edge is x2 for
            // the first link and x4 for the second, both of which already include the left offset.
            EXPECT_EQ(c.r.HoverRect.Right, 1 + (pr.link == 1 ? x2 : x4) - 1);
        }
        // Both links are counted whether the probe hits the first, the second or none, so the
        // count describes the whole laid out text and not the part before the hit.
        EXPECT_EQ(c.r.LinkCount, 2);
    }
    // The same call drawing instead of hit-testing reports no text link.
    Call d(s, text);
    // The point is given without HitAt, so this call paints. Text links answer to hit tests alone,
    // unlike images inside a link, which are reported while painting too.
    d.p.HitX = (x1 + x2) / 2;
    d.p.HitY = gh / 2;
    d.Run();
    EXPECT_FALSE(d.hit);
}

TEST(HtmlEngineLinks, LinksAreDrawnInLinkColourAndHoverColours)
{
    Surface s;
    const std::string text = "<A href=\"a\">WWW</A> <A href=\"b\">WWW</A>";
    Call c(s, text);
    c.p.LinkColor = clBlue;
    c.p.HoverStyle = true;
    // HoverLink counts from 1, so 2 is the second link. The first must keep the plain link colour
    // and stay without the hover background.
    c.p.HoverLink = 2;
    c.p.HoverFontColor = clRed;
    c.p.HoverBackColor = clYellow;
    c.Run();
    // This split includes the blank, so it is where the second link starts. The checks of the left
    // part stop two columns earlier to keep clear of the background of the hovered link.
    const int split = 1 + s.TW("WWW ");
    EXPECT_GT(s.Count(Rect(0, 0, split - 2, 30), clBlue), 5);
    EXPECT_EQ(s.Count(Rect(0, 0, split - 2, 30), clYellow, 0), 0);
    EXPECT_GT(s.Count(Rect(split, 0, 300, 30), clRed), 5);
    EXPECT_GT(s.Count(Rect(split, 0, 300, 30), clYellow, 0), 20);
    EXPECT_EQ(s.Count(Rect(split, 0, 300, 30), clBlue), 0);
    // Colours are restored after the link.
    EXPECT_EQ(s.C()->Brush().Color(), clWhite);
}

TEST(HtmlEngineLinks, FocusedLinkGivesItsReference)
{
    Surface s;
    Call c(s, "<A href=\"first\">one</A> <A href=\"second\">two</A>");
    // FocusLink counts from 0 here: 0 gives the first reference and 1 the second. HoverLink and
    // LinkUnderPoint count from 1, so a number passed from one to the other has to be adjusted.
    c.p.FocusLink = 0;
    c.Run();
    EXPECT_EQ(c.r.FocusAnchor, "first");
    Call d(s, "<A href=\"first\">one</A> <A href=\"second\">two</A>");
    d.p.FocusLink = 1;
    d.Run();
    EXPECT_EQ(d.r.FocusAnchor, "second");
}

TEST(HtmlEngineLinks, LinkOnSecondLineIsHitThere)
{
    Surface s;
    const int gh = s.GH();
    Call c(s, "first line<BR><A href=\"z\">link</A>");
    // Half a line below gh is the middle of the second line, where the link is drawn after the
    // break.
    c.HitAt(5, gh + gh / 2).Run();
    EXPECT_TRUE(c.hit);
    EXPECT_EQ(c.r.AnchorValue, "z");
    EXPECT_EQ(c.r.HoverRect.Top, gh);
    c.p.HitY = gh / 2;
    // The same Call is run again with only the height of the point changed. Its results are
    // emptied first, because the engine treats some of them as input and leaves others alone when
    // nothing is hit.
    c.r = {};
    c.Run();
    EXPECT_FALSE(c.hit);
}

TEST(HtmlEngineWrap, WordsWrapAndTrailingBlankIsNotCounted)
{
    Surface s;
    const int gh = s.GH();
    const int wa = s.TW("aaa"), wb = s.TW("bbb");
    // There is room for the longer word, a blank and four spare pixels, but not for both words.
    const int width = std::max(wa, wb) + s.TW(" ") + 4;
    // The premise of the test depends on the font. If both words fitted, no wrap would happen and
    // the checks below would mean nothing, so the test ends here instead.
    ASSERT_LT(width, s.TW("aaa bbb"));
    // The rectangle is one pixel wider than the computed width to make up for the left offset at
    // which text begins.
    auto r = Measure(s, "aaa bbb", HTMLVariant::Grid, Rect(0, 0, width + 1, 1000), true);
    EXPECT_EQ(r.MeasuredHeight, 2 * gh);
    EXPECT_EQ(r.MeasuredWidth, std::max(wa, wb));
    // Without wrapping it stays one line.
    auto one = Measure(s, "aaa bbb", HTMLVariant::Grid, Rect(0, 0, width + 1, 1000), false);
    EXPECT_EQ(one.MeasuredHeight, gh);
}

TEST(HtmlEngineWrap, WordSplitByTagIsKeptTogetherExceptInTree)
{
    Surface s;
    const int gh = s.GH();
    const int fo = s.TW("fo");
    // Room for "fo" but not for the rest of "foo".
    const TRect narrow = Rect(0, 0, fo + 3, 1000);
    // Grid and Panel do not break inside a word just because a tag splits it: "foo" stays whole on
    // the first line although it is too wide, and "b" takes the second.
    auto grid = Measure(s, "fo<B>o</B> b", HTMLVariant::Grid, narrow, true);
    auto panel = Measure(s, "fo<B>o</B> b", HTMLVariant::Panel, narrow, true);
    auto tree = Measure(s, "fo<B>o</B> b", HTMLVariant::Tree, narrow, true);
    EXPECT_EQ(grid.MeasuredHeight, 2 * gh);
    EXPECT_EQ(panel.MeasuredHeight, 2 * gh);
    // The tree treats the tag as a place to break, so "fo" and the bold "o" part and more than two
    // lines result.
    EXPECT_GT(tree.MeasuredHeight, 2 * gh);
}

TEST(HtmlEngineWrap, OverflowWithoutWrapEndsInEllipsisAndNothingFollows)
{
    Surface s;
    const int gh = s.GH();
    // The width ends 30 pixels into the bold run, so the cut falls inside a piece and not between
    // two.
    const int width = s.TW("short ") + 30;
    Call c(s, "short <B>a much longer bold text</B> after<BR>next line", HTMLVariant::Grid, Rect(0, 0, width, 100));
    c.Run();
    // Once a piece has been cut, layout ends altogether. Neither the rest of the line nor the line
    // after the break reaches the stripped text.
    EXPECT_EQ(c.r.StrippedText.find("next"), std::string::npos);
    Ink ink = s.AllInk();
    EXPECT_LT(ink.right, width);
    EXPECT_LT(ink.bottom, gh + 2);
    // The cut piece ends in dots: its last ink is low, near the baseline.
    Ink tail = s.InkIn(Rect(width - 8, 0, width, gh));
    ASSERT_FALSE(tail.Empty());
    // In the last eight columns the highest ink must lie below the middle of the line. Dots
    // satisfy that, while a tall letter left at the cut would reach above it.
    EXPECT_GT(tail.top, gh / 2);
}

TEST(HtmlEngineWrap, LayoutStopsWhenTheRectangleIsFull)
{
    Surface s;
    const int gh = s.GH();
    const std::string text = "l1<BR>l2<BR>l3<BR>l4<BR>l5";
    // Two lines fit and three pixels are left over. With gh = 16 the rectangle ends at 35 and the
    // third line would span 32 to 48: the grid stops because 48 is past the end, and the tree goes
    // on because 32 is still inside. The tree stops before the fourth line, whose top would be 48.
    Call c(s, text, HTMLVariant::Grid, Rect(0, 0, 200, 2 * gh + 3));
    c.Run();
    // Both passes lay out each line; the third line would not fit.
    EXPECT_EQ(c.r.StrippedText, "l1\rl1\rl2\rl2\r");
    // Measuring pays no attention to the height of the rectangle, so all five lines count. A
    // caller can therefore learn the height a text needs from a rectangle that is too low for it.
    EXPECT_EQ(Measure(s, text, HTMLVariant::Grid, Rect(0, 0, 200, 2 * gh + 3)).MeasuredHeight, 5 * gh);
    // The tree goes on while the next line's top is inside.
    Call t(s, text, HTMLVariant::Tree, Rect(0, 0, 200, 2 * gh + 3));
    t.Run();
    EXPECT_EQ(t.r.StrippedText, "l1\rl1\rl2\rl2\rl3\rl3\r");
}

TEST(HtmlEngineWrap, LineSpacingAddsToEveryLineExceptInGrid)
{
    Surface s;
    const int gh = s.GH();
    for (HTMLVariant v : kVariants) {
        Call c(s, "a<BR>b", v, Rect(0, 0, 200, 1000));
        c.p.MeasureOnly = true;
        c.p.LineSpacing = 3;
        c.Run();
        // The spacing is added after the last line as well as between lines: two lines with a
        // spacing of 3 gain 6, not 3. The grid ignores the setting.
        EXPECT_EQ(c.r.MeasuredHeight, v == HTMLVariant::Grid ? 2 * gh : 2 * gh + 6) << int(v);
    }
}

TEST(HtmlEngineParagraph, AlignmentAndIndent)
{
    Surface s;
    Draw(s, "<P align=\"right\">abc<BR>de");
    const int gh = s.GH();
    Ink first = s.InkIn(Rect(0, 0, 300, gh));
    Ink second = s.InkIn(Rect(0, gh, 300, 2 * gh));
    // The paragraph is never closed, and its alignment carries over the line break to the second
    // line. The limit of 295 leaves room for the margin and for blank columns at the side of the
    // last letter.
    EXPECT_GE(first.right, 295);
    EXPECT_GE(second.right, 295);

    Surface c1, c2;
    Draw(c1, "<P align=\"center\">abc");
    Draw(c2, "<P align=\"center\" indent=\"10\">abc");
    Ink a = c1.AllInk(), b = c2.AllInk();
    EXPECT_NEAR((a.left + a.right) / 2, 150, 3);
    // The indent moves centred text by its full amount. If it only narrowed the space in which the
    // text is centred, the shift would be half of it, 5 pixels.
    EXPECT_EQ(b.left - a.left, 10);
}

TEST(HtmlEngineParagraph, BackgroundFillsTheLine)
{
    Surface s;
    Draw(s, "<P bgcolor=\"#00FF00\">abc</P>def");
    const int gh = s.GH();
    // Column 250 is far to the right of the short text, so the pixel shows the fill of the whole
    // line and not a background behind letters. The probe one line lower shows that the closing
    // tag begins a new, unfilled line.
    EXPECT_EQ(s.At(250, gh / 2), TColor(clLime));
    EXPECT_EQ(s.At(250, gh + gh / 2), TColor(clWhite));

    // Every line of the paragraph is filled, up to </P>.
    Surface t;
    Draw(t, "<P bgcolor=\"#00FF00\">one<BR>two</P>three");
    EXPECT_EQ(t.At(250, gh + gh / 2), TColor(clLime));
    EXPECT_EQ(t.At(250, 2 * gh + gh / 2), TColor(clWhite));
    EXPECT_EQ(t.C()->Brush().Color(), clWhite);
}

TEST(HtmlEngineParagraph, IndentTagMovesText)
{
    Surface s;
    Draw(s, "a<IND x=\"100\">b");
    Ink right = s.InkIn(Rect(50, 0, 300, 40));
    // The attribute is a position counted from the left edge and not a gap after the text before
    // it. Added to the width of "a", it would put the letter beyond the upper limit checked next.
    EXPECT_GE(right.left, 100);
    EXPECT_LT(right.left, 104);
}

TEST(HtmlEngineLists, BulletedItemsPerVariant)
{
    const std::string text = "<UL><LI>a</LI><LI>b</LI></UL>";
    Surface s;
    const int gh = s.GH();
    // Grid and Panel put an empty line before the list and count one more line after the second
    // item, which gives four. The tree adds neither and counts just the two items.
    EXPECT_EQ(Measure(s, text, HTMLVariant::Grid).MeasuredHeight, 4 * gh);
    EXPECT_EQ(Measure(s, text, HTMLVariant::Panel).MeasuredHeight, 4 * gh);
    EXPECT_EQ(Measure(s, text, HTMLVariant::Tree).MeasuredHeight, 2 * gh);
    // Each list level indents its items by 12 pixels, and the measured width includes that indent.
    EXPECT_EQ(Measure(s, text, HTMLVariant::Grid).MeasuredWidth, 12 + s.TW("a"));

    Surface d;
    Draw(d, text);
    // The first line is empty; the items have a bullet left of the text at 12 pixels.
    EXPECT_TRUE(d.InkIn(Rect(0, 0, 300, gh)).Empty());
    // The item text begins at 1 + 12 = 13, so the columns before 13 can hold nothing but the
    // bullet.
    Ink bullet = d.InkIn(Rect(0, gh, 13, 2 * gh));
    Ink item = d.InkIn(Rect(13, gh, 300, 2 * gh));
    EXPECT_FALSE(bullet.Empty());
    EXPECT_FALSE(item.Empty());
    EXPECT_GE(item.left, 13);
}

TEST(HtmlEngineLists, ItemOutsideListAddsNoWidth)
{
    Surface s;
    EXPECT_EQ(Measure(s, "<LI>a").MeasuredWidth, s.TW("a"));
}

// Draws text and plain in cells that do not start at the canvas's left edge, in every
// variant, and expects the same pixels.
void ExpectDrawnAs(const std::string& text, const std::string& plain)
{
    // This helper runs many times within one test, so the markup is added to each failure message;
    // the line number alone would not tell which pair differed.
    SCOPED_TRACE(text);
    for (HTMLVariant v : kVariants) {
        Surface a, b;
        const TRect cell = Rect(40, 10, 300, 100);
        Call ca(a, text, v, cell), cb(b, plain, v, cell);
        // Wrapping is switched on in both calls, so an ignored tag must not create a place to
        // break a line either.
        ca.p.WordWrap = cb.p.WordWrap = true;
        ca.Run();
        cb.Run();
        EXPECT_EQ(ca.r.MeasuredWidth, cb.r.MeasuredWidth);
        EXPECT_EQ(ca.r.MeasuredHeight, cb.r.MeasuredHeight);
        EXPECT_EQ(ca.r.LinkCount, cb.r.LinkCount);
        // The compared area is larger than the cell on each side. Stray marks outside the cell,
        // above all between the canvas's edge and column 40, count as differences too.
        AssertSamePixels(a, b, 320, 120);
    }
}

TEST(HtmlEngineTags, ClosingLinkWithoutAnOpenLinkIsIgnored)
{
    // No focus mark from the canvas's edge, no colour put back, no link reported.
    ExpectDrawnAs("ab</A>cd", "abcd");
    ExpectDrawnAs("<FONT color=\"#FF0000\">ab</A>cd</FONT>", "<FONT color=\"#FF0000\">abcd</FONT>");
    ExpectDrawnAs("<A href=\"x\">l</A> m</A> n", "<A href=\"x\">l</A> m n");
    ExpectDrawnAs("<U>ab</A>cd</U>", "<U>abcd</U>");
    Surface s;
    Call c(s, "ab</A>cd", HTMLVariant::Grid, Rect(40, 10, 300, 100));
    // The point is on the text, five pixels in from the cell's corner. A closing tag that ended an
    // imaginary link reaching back to the left edge would answer here.
    c.HitAt(45, 15).Run();
    EXPECT_FALSE(c.hit);
    EXPECT_EQ(c.r.LinkUnderPoint, -1);
    EXPECT_EQ(c.r.HoverRect.Right, 0);
}

TEST(HtmlEngineTags, OnlyTheWholeNameCounts)
{
    // Unknown tags that begin like known ones change nothing.
    for (const char* tag : {"<UNKNOWN>", "<ULX>", "<UX>", "<ABBR>", "<EM>", "<IFRAME>", "<PRE>", "<ZOOM>", "<RUBY>",
                            "<FONTS color=\"#FF0000\">", "<LINK>", "<BODYX bgcolor=\"#FF0000\">", "<IMAGE src=\"idx:0\">",
                            "<CONTROLS TYPE=\"EDIT\" WIDTH=\"40\">", "<PARAM align=\"right\">", "</ULX>", "</UNKNOWN>",
                            "</ABBR>", "</EM>", "</PRE>", "</ZOOM>", "</LINK>", "</FONTS>", "</IFRAME>", "</RUBY>"})
        ExpectDrawnAs(std::string("<U><I><Z>z</Z>a") + tag + "b</I></U>", "<U><I><Z>z</Z>ab</I></U>");
    // The known ones, with attributes too.
    Surface s;
    const int gh = s.GH();
    EXPECT_EQ(Measure(s, "<UL>a").MeasuredHeight, 2 * gh);
    EXPECT_EQ(Measure(s, "<ul class=\"x\">a").MeasuredHeight, 2 * gh);
    EXPECT_EQ(Measure(s, "<UNKNOWN>a").MeasuredHeight, gh);
    // Two open levels give 2 * 12 = 24. The next three checks use the indent as a counter of open
    // lists: an unknown tag opens no level, "</ULX>" closes none and leaves 24, and "</UL>" closes
    // one and leaves 12.
    EXPECT_EQ(Measure(s, "<UL><UL><LI>a").MeasuredWidth, 24 + s.TW("a"));
    EXPECT_EQ(Measure(s, "<UL><UNKNOWN><LI>a").MeasuredWidth, 12 + s.TW("a"));
    EXPECT_EQ(Measure(s, "<UL><UL></ULX><LI>a").MeasuredWidth, 24 + s.TW("a"));
    EXPECT_EQ(Measure(s, "<UL><UL></UL><LI>a").MeasuredWidth, 12 + s.TW("a"));
    EXPECT_EQ(Measure(s, "<I>a</I>").MeasuredWidth, Measure(s, "<i>a</i>").MeasuredWidth);
    EXPECT_GT(Measure(s, "<B>rrrrtttt").MeasuredWidth, Measure(s, "<BX>rrrrtttt").MeasuredWidth);
}

TEST(HtmlEngineOutputs, StrippedTextAndLineBreaks)
{
    Surface s;
    // A carriage return with its line feed makes a single break, shown as one "\r" in the stripped
    // text. Style tags leave nothing behind in it.
    auto r = Measure(s, "a<B>b</B>\r\nc");
    EXPECT_EQ(r.StrippedText, "ab\rc");
    EXPECT_EQ(r.MeasuredHeight, 2 * s.GH());
    // Each drawn line is laid out by both passes.
    Call c(s, "ab");
    c.Run();
    EXPECT_EQ(c.r.StrippedText, "abab");
}

TEST(HtmlEngineOutputs, CanvasIsLeftAsItWas)
{
    Surface s;
    s.C()->Brush().SetColor(clYellow);
    // None of these tags is closed, so restoring the font and brush cannot depend on closing tags
    // and has to happen when the call ends.
    Draw(s, "<B><I><FONT color=\"#FF0000\" size=\"5\" face=\"Courier New\">x<A href=\"q\">y");
    EXPECT_EQ(s.C()->Brush().Color(), clYellow);
    EXPECT_EQ(s.C()->Brush().Style(), bsSolid);
    EXPECT_EQ(s.C()->Font().Style(), 0u);
    EXPECT_EQ(s.C()->Font().Color(), clBlack);
    EXPECT_EQ(s.C()->Font().Size(), 10);
}

TEST(HtmlEngineLinks, HoverRectOfTheLinkUnderThePoint)
{
    Surface s;
    const int gh = s.GH();
    Call c(s, "one <A href=\"x\">two</A>");
    c.HitAt(1 + s.TW("one ") + 3, 3).Run();
    ASSERT_TRUE(c.hit);
    // On one line the left edge is the offset of the link from the line's left.
    EXPECT_EQ(c.r.HoverRect.Left, s.TW("one "));
    // The right edge includes the one-pixel offset and the left edge does not, so the rectangle is
    // one pixel wider than the link. If "one " were 24 wide and "two" 20, it would run from 24 to
    // 45.
    EXPECT_EQ(c.r.HoverRect.Right, 1 + s.TW("one ") + s.TW("two"));
    EXPECT_EQ(c.r.HoverRect.Top, 0);
    EXPECT_EQ(c.r.HoverRect.Bottom, gh);

    // A link that wraps reports its part on its last line, from the line's left.
    const TRect narrow = Rect(0, 0, s.TW("aaa bbb") + 4, 100);
    Call w(s, "<A href=\"w\">aaa bbb ccc</A>", HTMLVariant::Grid, narrow);
    // The first two words fill the first line and "ccc" moves to the second, where the probe lies.
    // The link still has number 1: being split over two lines does not count it twice.
    w.p.WordWrap = true;
    w.HitAt(4, gh + 3).Run();
    ASSERT_TRUE(w.hit);
    EXPECT_EQ(w.r.LinkUnderPoint, 1);
    EXPECT_EQ(w.r.HoverRect.Left, 1);
    EXPECT_EQ(w.r.HoverRect.Top, gh);
}

TEST(HtmlEngineLinks, TreeReportsTheFocusedLinkWithoutAPoint)
{
    Surface s;
    Call c(s, "<A href=\"a\">one</A> <A href=\"b\">two</A>", HTMLVariant::Tree);
    c.HitAt(-100, -100);
    // With ReportFocusLinkRect the number is matched against links counted from 1, so 2 is the
    // second link. The point far outside the text makes sure that the answer comes from this
    // option and not from a hit.
    c.p.FocusLink = 2;
    c.p.ReportFocusLinkRect = true;
    c.Run();
    EXPECT_FALSE(c.hit);
    EXPECT_EQ(c.r.LinkUnderPoint, 2);
    EXPECT_EQ(c.r.HoverRect.Right, 1 + s.TW("one two"));
    // The grid has no such option.
    Call g(s, "<A href=\"a\">one</A> <A href=\"b\">two</A>");
    g.HitAt(-100, 0);
    g.p.FocusLink = 2;
    g.p.ReportFocusLinkRect = true;
    g.Run();
    EXPECT_EQ(g.r.LinkUnderPoint, -1);
}

TEST(HtmlEngineLinks, FocusMarkIsDrawnAroundTheLink)
{
    Surface plain, focused;
    Draw(plain, "<A href=\"a\">one</A> two");
    Call c(focused, "<A href=\"a\">one</A> two");
    c.p.FocusLink = 0;
    c.Run();
    const int gh = plain.GH();
    // A dotted frame around the link: its bottom row differs, the text beside it does not.
    int extra = 0, beside = 0;
    // The frame is dotted, so it changes only some of the pixels in the bottom row. The threshold
    // of more than 3 allows for that.
    for (int x = 0; x < plain.TW("one") + 2; ++x)
        if (plain.At(x, gh - 1) != focused.At(x, gh - 1)) ++extra;
    for (int x = plain.TW("one ") + 3; x < 100; ++x)
        for (int y = 0; y < gh; ++y)
            if (plain.At(x, y) != focused.At(x, y)) ++beside;
    EXPECT_GT(extra, 3);
    EXPECT_EQ(beside, 0);
    // The tree marks it with a grey rectangle.
    Surface tree;
    Call t(tree, "<A href=\"a\">one</A> two", HTMLVariant::Tree);
    t.p.FocusLink = 0;
    t.Run();
    EXPECT_GT(tree.Count(Rect(0, 0, 300, 40), clGray, 0), 10);
}

TEST(HtmlEngineVariants, HitTestsOfEachVariant)
{
    Surface s;
    const std::string text = "<A href=\"r\">link</A> <CONTROL TYPE=\"EDIT\" ID=\"e\" VALUE=\"v\" WIDTH=\"40\">";
    html::HTMLDrawParams p;
    p.Canvas = s.C();
    p.Text = text;
    p.TextRect = Rect(0, 0, 300, 100);
    // The point is far outside the rectangle, so the first two calls below can find nothing by
    // position.
    p.HitX = 5000;
    p.HitY = 5000;
    p.HitTestOnly = true;

    // The grid: the control asked for by ID answers wherever the point is.
    html::HTMLDrawResult grid;
    // The anchor is preset to show whether a call overwrites it. For the grid ControlID is also an
    // input: it names the control to look for, and a match makes the call succeed away from any
    // point.
    grid.AnchorValue = "keep";
    grid.ControlID = "e";
    EXPECT_TRUE(html::HTMLDrawEx(p, grid));
    EXPECT_EQ(grid.AnchorValue, "ctrl");
    EXPECT_EQ(grid.ControlValue, "v");
    EXPECT_EQ(grid.ControlType, "EDIT");
    EXPECT_EQ(grid.LinkCount, 1);
    EXPECT_EQ(grid.LinkUnderPoint, -1);

    // The tree: nothing under the point leaves the anchor; line spacing adds to the height.
    p.Variant = HTMLVariant::Tree;
    // The same parameters serve all three variants, so each step must set again what the one
    // before it changed. This spacing is put back to 0 for the panel.
    p.LineSpacing = 2;
    html::HTMLDrawResult tree;
    tree.AnchorValue = "keep";
    EXPECT_FALSE(html::HTMLDrawEx(p, tree));
    EXPECT_EQ(tree.AnchorValue, "keep");
    EXPECT_EQ(tree.ControlID, "");
    // An edit control is 6 pixels taller than gh and sets the height of its line, and the spacing
    // of 2 is added once for that single line.
    EXPECT_EQ(tree.MeasuredHeight, s.GH() + 6 + 2);

    // The panel: link text under the point.
    p.Variant = HTMLVariant::Panel;
    p.LineSpacing = 0;
    p.HitX = 5;
    p.HitY = 5;
    html::HTMLDrawResult panel;
    panel.AnchorValue = "keep";
    EXPECT_TRUE(html::HTMLDrawEx(p, panel));
    EXPECT_EQ(panel.AnchorValue, "r");
    // The panel ignores the control, which leaves a blank at the end of the line, and such a blank
    // is not counted. The width of the link text is what remains.
    EXPECT_EQ(panel.MeasuredWidth, s.TW("link"));
}

TEST(HtmlEngineLinks, UnderlinePerVariant)
{
    // With hover style on and another link hovered, grid and panel draw the link in
    // the link colour only; the tree underlines every link.
    auto sameAs = [](HTMLVariant v, const char* reference) {
        Surface a, b;
        Call c(a, "<A href=\"a\">WWW</A>", v);
        c.p.HoverStyle = true;
        // The text has a single link, so hover number 2 matches nothing and the link must appear
        // in its normal state.
        c.p.HoverLink = 2;
        c.p.LinkColor = clBlue;
        c.Run();
        Draw(b, reference, v);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 80; ++x)
                if (a.At(x, y) != b.At(x, y)) return false;
        return true;
    };
    const char* plain = "<FONT color=\"#0000FF\">WWW</FONT>";
    const char* underlined = "<FONT color=\"#0000FF\"><U>WWW</U></FONT>";
    EXPECT_TRUE(sameAs(HTMLVariant::Grid, plain));
    EXPECT_TRUE(sameAs(HTMLVariant::Panel, plain));
    EXPECT_TRUE(sameAs(HTMLVariant::Tree, underlined));
    // This check guards the others: it proves that the pixel comparison can tell an underlined
    // link from a plain one.
    EXPECT_FALSE(sameAs(HTMLVariant::Tree, plain));
}

TEST(HtmlEngineLinks, SelectedTextKeepsItsColourInLinks)
{
    Surface s;
    Call c(s, "<A href=\"a\">WWW</A>");
    c.p.Selected = true;
    c.p.LinkColor = clRed;
    c.Run();
    EXPECT_EQ(s.Count(Rect(0, 0, 100, 30), clRed), 0);
    EXPECT_GT(s.Count(Rect(0, 0, 100, 30), clBlack), 5);
}

TEST(HtmlEngineDraw, TurnedTextIsDrawnInTheSpaceItTakes)
{
    // A turned run takes the box of its turned text: every pixel of it lies in that box,
    // all of the text shows, and the level text after it starts beyond the box.
    for (const int degrees : {90, -90, 45, 180}) {
        SCOPED_TRACE(degrees);
        const std::string text = "<R a=\"" + std::to_string(degrees) + "\">Rotated</R>after";
        Surface s(320, 120), plain(320, 120);
        const int gh = s.GH(), tw = s.TW("Rotated");
        const double a = degrees * 3.14159265358979 / 180;
        // These are the sides of the upright box around a tw by gh rectangle turned by the angle.
        // At 90 degrees the width becomes gh and the height tw. At 45 degrees with tw = 40 and gh
        // = 16 both are (40 + 16) * 0.707, about 39.6. The absolute values are needed because the
        // sine is negative at -90 and the cosine at 180.
        const double across = tw * std::fabs(std::cos(a)) + gh * std::fabs(std::sin(a));
        const double up = tw * std::fabs(std::sin(a)) + gh * std::fabs(std::cos(a));
        const html::HTMLDrawResult m = Measure(s, text);
        // The width of the level text is taken off the whole line to get the width given to the
        // turned run. It also tells where the level text has to start.
        const int box = m.MeasuredWidth - s.TW("after");
        EXPECT_NEAR(box, across, 3);
        EXPECT_NEAR(m.MeasuredHeight, std::max<double>(up, gh), 3);

        Draw(s, text);
        Draw(plain, "Rotated");
        const Ink turned = s.InkIn(Rect(0, 0, 1 + box, 120));
        ASSERT_FALSE(turned.Empty());
        EXPECT_GE(turned.left, 1);
        EXPECT_LT(turned.bottom, m.MeasuredHeight);
        // Turned letters are rasterised differently, so the amount of ink is compared within wide
        // limits. If the plain word had 90 dark pixels, the turned one would need more than 60 and
        // fewer than 135. Text clipped by its box would fall short.
        const int inkTurned = s.Count(Rect(0, 0, 1 + box, 120), clBlack, 120);
        const int inkPlain = plain.Count(Rect(0, 0, 320, 120), clBlack, 120);
        EXPECT_GT(inkTurned, inkPlain * 2 / 3);
        EXPECT_LT(inkTurned, inkPlain * 3 / 2);
        // The text after the run is level again, at the foot of its line.
        const Ink after = s.InkIn(Rect(1 + box, 0, 320, 120));
        ASSERT_FALSE(after.Empty());
        EXPECT_LT(after.bottom - after.top, gh);
        EXPECT_GE(after.top, m.MeasuredHeight - gh - 1);
        EXPECT_EQ(s.C()->Font().Escapement(), 0);
    }
}

TEST(HtmlEngineDraw, TurnedRunEndingOnALaterLine)
{
    // The text after </R> on the next line is level, in the same rows as plain text.
    Surface d, e;
    const int gh = d.GH();
    // The turned run holds a break, so "y" is turned on the second line as well and takes a box
    // about gh wide there.
    Draw(d, "<R a=\"90\">x<BR>y</R>zzzzzz");
    Draw(e, "x<BR>yzzzzzz");
    // Sampling starts one column after the place where the level text begins, 1 + gh. The plain
    // drawing is sampled with the same extra column after its own start, so both strips lose the
    // same part of the first letter.
    const Ink level = d.InkIn(Rect(gh + 2, gh, 300, 2 * gh));
    const Ink plain = e.InkIn(Rect(1 + e.TW("y") + 1, gh, 300, 2 * gh));
    ASSERT_FALSE(plain.Empty());
    ASSERT_FALSE(level.Empty());
    EXPECT_EQ(level.top, plain.top);
    EXPECT_EQ(level.bottom, plain.bottom);
    // The two texts start at different columns, so widths are compared here and not positions.
    EXPECT_EQ(level.right - level.left, plain.right - plain.left);
}

TEST(HtmlEngineLinks, LinkCountFollowsTheLinesLaidOut)
{
    Surface s;
    const int gh = s.GH();
    const std::string text = "<A href=\"1\">a</A><BR><A href=\"2\">b</A><BR><A href=\"3\">c</A>";
    Call c(s, text, HTMLVariant::Grid, Rect(0, 0, 200, 2 * gh));
    c.Run();
    // Two lines fit, and the third link is never laid out and so never counted. Measuring goes
    // through the whole text and finds three, so counts from the two modes may differ for the same
    // rectangle.
    EXPECT_EQ(c.r.LinkCount, 2);
    Call m(s, text, HTMLVariant::Grid, Rect(0, 0, 200, 2 * gh));
    m.p.MeasureOnly = true;
    m.Run();
    EXPECT_EQ(m.r.LinkCount, 3);
}

TEST(HtmlEngineLinks, WrappedFocusedLinkIsMarkedOnEachLine)
{
    Surface plain, focused;
    const int gh = plain.GH();
    const TRect narrow = Rect(0, 0, plain.TW("aaa bbb") + 4, 100);
    const std::string text = "<A href=\"w\">aaa bbb ccc</A>";
    Call a(plain, text, HTMLVariant::Grid, narrow);
    a.p.WordWrap = true;
    a.Run();
    Call b(focused, text, HTMLVariant::Grid, narrow);
    b.p.WordWrap = true;
    b.p.FocusLink = 0;
    b.Run();
    EXPECT_EQ(b.r.FocusAnchor, "w");
    // One differing pixel within the given rows is enough. The function is used once for each
    // line, because a mark on just one part of the wrapped link must not pass.
    auto differs = [&](int top, int bottom) {
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < narrow.Right + 2; ++x)
                if (plain.At(x, y) != focused.At(x, y)) return true;
        return false;
    };
    EXPECT_TRUE(differs(0, gh));
    EXPECT_TRUE(differs(gh, 2 * gh));
}
