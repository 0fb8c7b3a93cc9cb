// One layout for the measure, the paint and the hit test: links that follow one another
// wrapped in the tree, and paragraphs pushing a piece past its rectangle's edge unwrapped.
#include <gtest/gtest.h>

#include <string>

#include "test_engine_support.h"

using namespace enginetest;
using html::HTMLVariant;

namespace {

struct OneLayoutCase {
    const char* name;
    HTMLVariant v;
    bool wrap;
    const char* text;
    int width;
    int hitX, hitY;
};

// The bottom is the line's as the call's last pass lays it; it is not compared.
bool Same(const Outcome& a, const Outcome& b)
{
    return a.width == b.width && a.hover.Left == b.hover.Left && a.hover.Top == b.hover.Top &&
           a.hover.Right == b.hover.Right && a.link == b.link;
}

Outcome Laid(Pass k, const OneLayoutCase& c)
{
    Surface s(c.width + 40, 140);
    Call call(s, c.text, c.v, Rect(0, 0, c.width, 100));
    call.p.WordWrap = c.wrap;
    call.p.HitX = c.hitX;
    call.p.HitY = c.hitY;
    return OutcomeOf(call.RunAs(k));
}

}  // namespace

TEST(HtmlEngineOneLayout, MeasurePaintAndHitTestAgree)
{
    const OneLayoutCase cases[] = {
        {"tree, wrapped, a link opened before the wrapped one closes", HTMLVariant::Tree, true,
         "W<A href=\"c\">WWWWWWWW</A><A href=\"d\">", 100, 3, 20},
        {"tree, wrapped, a link closed and another opened on the next line", HTMLVariant::Tree, true,
         "W<A href=\"c\">WWWWWWWW</A><A href=\"d\">x</A>", 100, 3, 20},
        {"grid, unwrapped, a right-aligned paragraph then an indent", HTMLVariant::Grid, false,
         "l<P align=\"right\"><P indent=\"7\">", 44, 3, 5},
        {"panel, unwrapped, a right-aligned paragraph then an indent", HTMLVariant::Panel, false,
         "l<P align=\"right\"><P indent=\"7\">", 44, 3, 5},
    };
    for (const OneLayoutCase& c : cases) {
        EXPECT_EQ(Disagreement([&](Pass k) { return Laid(k, c); }, Same), "") << c.name;
    }
}
