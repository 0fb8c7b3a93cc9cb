// Images, embedded controls and page and paragraph backgrounds of the mini-HTML engine.
#include <gtest/gtest.h>


#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "platform/graphics/ImageList.h"
#include "platform/system/ShellIcons.h"
#include "platform/system/VisualStyles.h"
#include "support/TestSupport.h"
#include "test_engine_support.h"
#include "widgets/html/HtmlText.h"
#include "widgets/html/PictureContainer.h"

using namespace enginetest;
using html::HTMLVariant;

namespace {

// The position of a colour is the image number used in the markup: idx:0 is red, idx:1 lime and
// idx:2 blue. The image list test paints its strip in the same order, so reordering these changes
// the expected colours throughout.
const TColor kColours[] = {clRed, clLime, clBlue};

// An image list whose image i is filled with kColours[i].
struct Images {
    TImageList list;
    // The default of 16 is the size that most expected positions below are built on; the alignment
    // test asks for 32 to get images taller than the text.
    explicit Images(int size = 16) : list(size, size)
    {
        for (TColor c : kColours) {
            // This bitmap ends with each round of the loop, long before a test draws, so the list
            // must have taken over its pixels by the time Add returns.
            TBitmap b(size, size);
            b.Canvas()->Brush().SetColor(c);
            b.Canvas()->FillRect(Rect(0, 0, size, size));
            list.Add(&b);
        }
    }
};

}  // namespace

TEST(HtmlEngineImages, ImageByIndexIsSizedAndDrawnAtThePiece)
{
    Images il;
    Surface s;
    Call c(s, "<IMG src=\"idx:2\">");
    c.p.Images = &il.list;
    c.Run();
    EXPECT_EQ(c.r.MeasuredWidth, 16);
    EXPECT_EQ(c.r.MeasuredHeight, std::max(16, s.GH()));
    // The image starts at x = 1 like text does, so 16 pixels cover columns 1 to 16 and rows 0 to
    // 15. The first and last of these must be blue, and columns 0 and 17 beside them stay white.
    EXPECT_EQ(s.At(1, 0), clBlue);
    EXPECT_EQ(s.At(16, 15), clBlue);
    EXPECT_EQ(s.At(0, 0), clWhite);
    EXPECT_EQ(s.At(17, 0), clWhite);

    // Text after the image starts at its right edge.
    Surface t;
    Call d(t, "<img src=\"idx:0\">WWW");
    d.p.Images = &il.list;
    d.Run();
    EXPECT_EQ(d.r.MeasuredWidth, 16 + t.TW("WWW"));
    // The image ends after column 16, so the text may have no ink before 17.
    EXPECT_GE(t.InkIn(Rect(17, 0, 300, 40)).left, 17);
}

TEST(HtmlEngineImages, MissingImagesTakeNoRoom)
{
    Images il;
    // Each source fails in its own way: a number past the last image (the list holds 0 to 2), a
    // negative number, no source at all, a value without quotes, a name with no picture container
    // to look in, and a web address with no cache. The result must be the same each time, no width
    // and no ink.
    const char* texts[] = {"<IMG src=\"idx:3\">", "<IMG src=\"idx:-1\">", "<IMG>", "<IMG src=idx:0>",
                           "<IMG src=\"nothing\">", "<IMG src=\"http://nowhere/x.png\">"};
    for (const char* t : texts) {
        Surface s;
        Call c(s, t);
        c.p.Images = &il.list;
        c.Run();
        EXPECT_EQ(c.r.MeasuredWidth, 0) << t;
        EXPECT_TRUE(s.AllInk().Empty()) << t;
    }
    Surface s;
    Call c(s, "<IMG src=\"idx:0\">");
    c.Run();  // no image list
    EXPECT_EQ(c.r.MeasuredWidth, 0);
}

TEST(HtmlEngineImages, AddressesAreKeptInTheCacheWithoutDownloading)
{
    html::THTMLPictureCache cache;
    Surface s;
    // The cache outlives the three calls, so a repeated address must find its first entry and not
    // add another. The width stays 0 because there is no picture data to take a size from.
    for (int i = 0; i < 3; ++i) {
        Call c(s, "<IMG src=\"http://host/a.gif\">");
        c.p.PictureCache = &cache;
        c.Run();
        EXPECT_EQ(c.r.MeasuredWidth, 0);
    }
    // The count must be right before entry 0 is read. The ASSERT ends the test instead of letting
    // the next lines reach into an empty cache.
    ASSERT_EQ(cache.Count(), 1);
    EXPECT_EQ(cache.GetPicture(0)->SourceURL(), "http://host/a.gif");
    EXPECT_FALSE(cache.GetPicture(0)->BackgroundDownload);
}

TEST(HtmlEngineImages, FileAddressKeepsTheCaseOfItsPath)
{
    // Paths are case-sensitive here: the picture is found only under its own spelling.
    // A folder with capitals in its name, so that its spelling counts too.
    testsupport::TempDir dir("korvelo_Engine_Pics");
    const std::string path = dir.file("Lime_Square.bmp");
    TBitmap b(8, 5);
    b.Canvas()->Brush().SetColor(clLime);
    b.Canvas()->FillRect(Rect(0, 0, 8, 5));
    b.SaveToFile(path);

    // Each spelling of the prefix gets a new cache, so the picture has to be loaded through that
    // spelling and cannot come from an entry made in an earlier round.
    for (const std::string prefix : {"file://", "FILE://", "File://"}) {
        html::THTMLPictureCache cache;
        Surface s;
        const std::string markup = "<img SRC=\"" + prefix + path + "\">";
        Call c(s, markup);
        c.p.PictureCache = &cache;
        c.Run();
        EXPECT_EQ(c.r.MeasuredWidth, 8) << prefix;
        EXPECT_EQ(s.At(4, 2), clLime) << prefix;
    }
}

TEST(HtmlEngineImages, TooWideForTheRestOfTheLineMovesDown)
{
    Images il;
    Surface s;
    const int gh = s.GH();
    // After the text 10 pixels are left, too few for an image of 16. The image has to start the
    // second line, at x = 1 and y = gh.
    const TRect rect = Rect(0, 0, s.TW("abc") + 10, 100);
    Call c(s, "abc<IMG src=\"idx:0\">", HTMLVariant::Grid, rect);
    c.p.Images = &il.list;
    c.Run();
    EXPECT_EQ(s.Count(Rect(0, 0, 100, gh), clRed, 0), 0);
    EXPECT_EQ(s.At(1, gh), clRed);
    Call m(s, "abc<IMG src=\"idx:0\">", HTMLVariant::Grid, rect);
    m.p.Images = &il.list;
    m.p.MeasureOnly = true;
    m.Run();
    EXPECT_EQ(m.r.MeasuredHeight, gh + 16);
}

TEST(HtmlEngineImages, LinkedImageIsHitAndShowsItsAlternative)
{
    Images il;
    const std::string text = "<A href=\"lnk\"><IMG src=\"idx:0\" alt=\"idx:1\"></A>";
    Surface s;
    Call h(s, text);
    h.p.Images = &il.list;
    h.HitAt(8, 8).Run();
    EXPECT_TRUE(h.hit);
    EXPECT_EQ(h.r.AnchorValue, "lnk");
    // A hit test reports the link without painting anything, so the surface is still blank and can
    // be used for the next call.
    EXPECT_TRUE(s.AllInk().Empty());

    // Painting with the point on the image draws the alternative.
    Call hover(s, text);
    hover.p.Images = &il.list;
    // The point is set directly and not through HitAt, so the call paints and reports the hit at
    // once. The alt attribute names a second image here, shown while the point is on the first.
    hover.p.HitX = 8;
    hover.p.HitY = 8;
    hover.Run();
    EXPECT_TRUE(hover.hit);
    EXPECT_EQ(s.At(8, 8), clLime);

    Surface t;
    Call away(t, text);
    away.p.Images = &il.list;
    away.p.HitX = 100;
    away.p.HitY = 8;
    away.Run();
    EXPECT_FALSE(away.hit);
    EXPECT_EQ(t.At(8, 8), clRed);

    // An image outside a link is never a hit.
    Call plain(t, "<IMG src=\"idx:0\">");
    plain.p.Images = &il.list;
    plain.HitAt(8, 8).Run();
    EXPECT_FALSE(plain.hit);
}

// An object that moves to the next line answers only where it is drawn there, not at
// the end of the line it did not fit in.
TEST(HtmlEngineImages, ObjectMovedDownIsHitOnlyOnItsOwnLine)
{
    Surface probe;
    const int gh = probe.GH();
    const int w = probe.TW("abc");

    const std::string edit = "abc<CONTROL TYPE=\"EDIT\" ID=\"e\" VALUE=\"v\" WIDTH=\"60\">";
    // The control is 60 wide and only about 50 pixels remain beside the text, so it moves down.
    // The first probe points at the place it would have taken if it had fitted.
    const TRect wide = Rect(0, 0, w + 50, 100);
    Surface s;
    Call beside(s, edit, HTMLVariant::Grid, wide);
    beside.HitAt(w + 10, 3).Run();
    EXPECT_FALSE(beside.hit);
    EXPECT_EQ(beside.r.AnchorValue, "");
    EXPECT_EQ(beside.r.ControlID, "");
    EXPECT_EQ(beside.r.ControlRect, TRect{});
    Call below(s, edit, HTMLVariant::Grid, wide);
    below.HitAt(10, gh + 3).Run();
    EXPECT_TRUE(below.hit);
    EXPECT_EQ(below.r.ControlID, "e");
    // The left edge is the usual offset 1 and the right edge 1 + 60 = 61. The top is the second
    // line at gh, and the control is gh + 6 high.
    EXPECT_EQ(below.r.ControlRect, Rect(1, gh, 61, gh + gh + 6));
    Call byId(s, edit, HTMLVariant::Grid, wide);
    // Searching by ID with the point far away must give the same rectangle as the hit, because the
    // position has to come from the line on which the control was really placed.
    byId.HitAt(1000, 1000);
    byId.r.ControlID = "e";
    byId.Run();
    EXPECT_EQ(byId.r.ControlRect, Rect(1, gh, 61, gh + gh + 6));

    Images il;
    const std::string image = "<A href=\"x\">abc<IMG src=\"idx:0\" alt=\"idx:1\"></A>";
    const TRect narrow = Rect(0, 0, w + 10, 100);
    Surface a;
    Call paint(a, image, HTMLVariant::Grid, narrow);
    paint.p.Images = &il.list;
    // The point is in the gap at the end of the first line. A false hit would show in two ways, as
    // a reported link and as the lime alternative painted in place of the red image.
    paint.p.HitX = w + 5;
    paint.p.HitY = 3;
    paint.Run();
    EXPECT_FALSE(paint.hit);
    EXPECT_EQ(paint.r.AnchorValue, "");
    EXPECT_EQ(a.At(8, gh + 8), clRed);
    Surface b;
    Call on(b, image, HTMLVariant::Grid, narrow);
    on.p.Images = &il.list;
    on.p.HitX = 8;
    on.p.HitY = gh + 8;
    on.Run();
    EXPECT_TRUE(on.hit);
    EXPECT_EQ(on.r.AnchorValue, "x");
    EXPECT_EQ(b.At(8, gh + 8), clLime);
}

TEST(HtmlEngineImages, AlignmentLiftsTheText)
{
    Images il(32);
    Surface a, b, c;
    const int gh = a.GH();
    const int split = 1 + a.TW("x");
    // The three drawings differ only in the align attribute. The image is 32 high and sets the
    // height of the line, so the letter's position within the line shows the effect of each
    // setting.
    for (auto [surface, tag] : {std::pair{&a, ""}, std::pair{&b, " align=\"middle\""}, std::pair{&c, " align=\"top\""}}) {
        const std::string text = std::string("x<IMG src=\"idx:0\"") + tag + ">";
        Call call(*surface, text);
        call.p.Images = &il.list;
        call.Run();
    }
    const int base = a.InkIn(Rect(0, 0, split, 100)).bottom;
    // Without the attribute the letter sits at the bottom of the line. With gh = 16 "middle" lifts
    // it by (32 - 16) / 2 = 8 and "top" by 32 - 16 = 16.
    EXPECT_EQ(base - b.InkIn(Rect(0, 0, split, 100)).bottom, (32 - gh) / 2);
    EXPECT_EQ(base - c.InkIn(Rect(0, 0, split, 100)).bottom, 32 - gh);
}

TEST(HtmlEngineImages, PrintedImagesAreScaled)
{
    Images il;
    Surface s;
    Call c(s, "<IMG src=\"idx:1\">");
    c.p.Images = &il.list;
    c.p.Printing = true;
    // The scale changes what is painted but not what is reported. The 16 pixel image covers
    // columns 1 to 32 and rows 0 to 31, and the measured width is still 16.
    c.p.PrintScale = 2.0;
    c.Run();
    EXPECT_EQ(s.At(1, 0), clLime);
    EXPECT_EQ(s.At(32, 31), clLime);
    EXPECT_EQ(s.At(33, 0), clWhite);
    EXPECT_EQ(c.r.MeasuredWidth, 16);
}

TEST(HtmlEngineImages, NamedPictureFromTheContainer)
{
    html::TPictureContainer container;
    AddBmpPicture(container, "logo", 10, 6, 0x00FF00);

    Surface s;
    // The picture was stored as "logo", so looking it up in this spelling shows that case does not
    // matter in the names of contained pictures.
    Call c(s, "<IMG src=\"Logo\">");
    c.p.PictureContainer = &container;
    c.Run();
    EXPECT_EQ(c.r.MeasuredWidth, 10);
    EXPECT_EQ(s.At(5, 3), clLime);

    Surface t;
    // The attributes override the picture's own size of 10 by 6 and stretch it. It then covers
    // columns 1 to 20 and rows 0 to 11, so pixel 19,11 is inside and column 22 is outside.
    Call d(t, "<IMG src=\"logo\" width=\"20\" height=\"12\">");
    d.p.PictureContainer = &container;
    d.Run();
    EXPECT_EQ(d.r.MeasuredWidth, 20);
    EXPECT_EQ(t.At(19, 11), clLime);
    EXPECT_EQ(t.At(22, 5), clWhite);
}

TEST(HtmlEngineControls, CheckBoxShowsItsValue)
{
    for (HTMLVariant v : {HTMLVariant::Grid, HTMLVariant::Tree}) {
        Surface on, off;
        Draw(on, "<CONTROL TYPE=\"CHECK\" ID=\"c1\" VALUE=\"true\">", v);
        Draw(off, "<CONTROL TYPE=\"CHECK\" ID=\"c1\" VALUE=\"FALSE\">", v);
        const int gh = on.GH();
        // The box may be taller than the text or lower than it, so the area checked takes the
        // larger of the two heights.
        const TRect box = Rect(1, 0, 20, std::max(gh, 16) + 1);
        EXPECT_FALSE(off.InkIn(box).Empty());
        // The tick is dark and only in the checked box.
        EXPECT_GT(on.Count(box, clBlack, 40), off.Count(box, clBlack, 40)) << int(v);
    }
}

TEST(HtmlEngineControls, EditBoxIsDrawnAndHit)
{
    const std::string text = "<CONTROL TYPE=\"EDIT\" ID=\"e\" VALUE=\"a&lt;b\" WIDTH=\"60\">";
    Surface s;
    const int gh = s.GH();
    Draw(s, text);
    Ink ink = s.AllInk();
    // A width of 60 from the left offset covers columns 1 to 60, and the frame must touch both
    // ends.
    EXPECT_EQ(ink.left, 1);
    EXPECT_EQ(ink.right, 60);

    Call h(s, text);
    h.HitAt(20, 5).Run();
    EXPECT_TRUE(h.hit);
    EXPECT_EQ(h.r.AnchorValue, "ctrl");
    EXPECT_EQ(h.r.ControlID, "e");
    EXPECT_EQ(h.r.ControlValue, "a<b");
    EXPECT_EQ(h.r.ControlType, "EDIT");
    EXPECT_EQ(h.r.ControlRect.Width(), 60);
    EXPECT_EQ(h.r.ControlRect.Height(), gh + 6);

    // Beside the box nothing is hit and the outputs are cleared.
    Call miss(s, text);
    miss.HitAt(90, 5);
    // An old value is planted to show that a miss empties the control fields and does not just
    // leave them untouched.
    miss.r.ControlValue = "old";
    miss.Run();
    EXPECT_FALSE(miss.hit);
    EXPECT_EQ(miss.r.ControlID, "");
    EXPECT_EQ(miss.r.ControlValue, "");
    EXPECT_EQ(miss.r.ControlRect, TRect{});
}

TEST(HtmlEngineControls, GridFindsAControlByItsID)
{
    const std::string text = "x <CONTROL TYPE=\"EDIT\" ID=\"a\" VALUE=\"1\" WIDTH=\"40\">"
                             "<CONTROL TYPE=\"EDIT\" ID=\"b\" VALUE=\"2\" WIDTH=\"50\">";
    Surface s;
    Call c(s, text);
    c.HitAt(1000, 1000);
    // ControlID goes in as the name to search for and comes back as the control found. It has to
    // be set after the Call is built and before Run.
    c.r.ControlID = "b";
    c.Run();
    EXPECT_TRUE(c.hit);
    EXPECT_EQ(c.r.ControlID, "b");
    EXPECT_EQ(c.r.ControlValue, "2");
    // The second control starts directly after the first: the offset 1, the text, then the 40
    // pixels of control "a".
    EXPECT_EQ(c.r.ControlRect.Left, 1 + s.TW("x ") + 40);
    EXPECT_EQ(c.r.ControlRect.Width(), 50);

    // Not in the tree, and an empty ID finds nothing.
    Call t(s, text, HTMLVariant::Tree);
    t.HitAt(1000, 1000);
    t.r.ControlID = "b";
    t.Run();
    EXPECT_FALSE(t.hit);
    Call e(s, "<CONTROL TYPE=\"EDIT\" VALUE=\"1\" WIDTH=\"40\">");
    // The control has no ID and the search name is empty. Two empty names must not count as a
    // match, or any plain hit test would find controls that have no ID.
    e.HitAt(1000, 0).Run();
    EXPECT_FALSE(e.hit);
}

TEST(HtmlEngineControls, SizesPerTypeAndVariant)
{
    // The sizes are those reserved in the layout, and drawn tells whether anything is painted
    // there. The two are separate: a type that a variant does not know, such as SLIDER, still
    // takes its width and height but leaves the space blank.
    struct Case {
        const char* type;
        HTMLVariant v;
        int width, height;
        bool drawn;
    };
    Surface probe;
    const int gh = probe.GH();
    // The markup asks for a width of 60 each time. CHECK and RADIO ignore it and are always 16 by
    // 16, while the other types take it. A button is 18 high in the grid and 26 in the tree.
    const Case cases[] = {
        {"EDIT", HTMLVariant::Grid, 60, gh + 6, true},   {"PASSWORD", HTMLVariant::Grid, 60, gh + 6, true},
        {"PASSWORD", HTMLVariant::Tree, 60, gh + 6, false}, {"COMBO", HTMLVariant::Grid, 60, 25, true},
        {"CHECK", HTMLVariant::Grid, 16, 16, true},      {"RADIO", HTMLVariant::Tree, 16, 16, true},
        {"BUTTON", HTMLVariant::Grid, 60, 18, true},     {"BUTTON", HTMLVariant::Tree, 60, 26, true},
        {"TOOLBTN", HTMLVariant::Tree, 60, 26, true},    {"TOOLBTN", HTMLVariant::Grid, 60, gh + 6, false},
        {"SLIDER", HTMLVariant::Grid, 60, gh + 6, false},
    };
    for (const Case& k : cases) {
        const std::string text = std::string("<CONTROL TYPE=\"") + k.type + "\" ID=\"i\" VALUE=\"v\" WIDTH=\"60\">";
        Surface s;
        Call m(s, text, k.v);
        m.p.MeasureOnly = true;
        m.Run();
        EXPECT_EQ(m.r.MeasuredWidth, k.width) << k.type;
        EXPECT_EQ(m.r.MeasuredHeight, std::max(gh, k.height)) << k.type;
        Call d(s, text, k.v, Rect(0, 0, 300, 100));
        d.Run();
        // Measuring used the same surface just before, so for the types that are not drawn this
        // also shows that measuring leaves no ink.
        EXPECT_EQ(!s.AllInk().Empty(), k.drawn) << k.type << " " << int(k.v);
    }
    // The panel variant ignores controls.
    Surface s;
    auto r = Measure(s, "<CONTROL TYPE=\"EDIT\" ID=\"i\" VALUE=\"v\" WIDTH=\"60\">", HTMLVariant::Panel);
    EXPECT_EQ(r.MeasuredWidth, 0);
}

TEST(HtmlEngineControls, PasswordShowsStars)
{
    Surface a, b;
    Draw(a, "<CONTROL TYPE=\"PASSWORD\" ID=\"p\" VALUE=\"abc\" WIDTH=\"60\">");
    // An edit control holding three stars is the reference, so the password control must draw one
    // star for each character and otherwise look exactly the same.
    Draw(b, "<CONTROL TYPE=\"EDIT\" ID=\"p\" VALUE=\"***\" WIDTH=\"60\">");
    AssertSamePixels(a, b, 80, 40);
}

TEST(HtmlEngineControls, ThemedControlsDrawThroughTheBinding)
{
    SetVisualStylesPresent(true);
    SetVisualStylesActiveOverride(1);
    // The flag and the style overrides are shared by the whole process. The old value is kept and
    // put back at the end, which is always reached because the check in between is an EXPECT and
    // does not leave the test.
    const bool wasXP = html::grdhtmle::IsWinXP;
    html::grdhtmle::IsWinXP = true;
    Surface s;
    Draw(s, "<CONTROL TYPE=\"CHECK\" ID=\"c\" VALUE=\"TRUE\"> <CONTROL TYPE=\"BUTTON\" ID=\"b\" VALUE=\"Go\" WIDTH=\"50\">");
    EXPECT_FALSE(s.AllInk().Empty());
    html::grdhtmle::IsWinXP = wasXP;
    ResetVisualStyles();
}

TEST(HtmlEngineBackgrounds, BodyColourFillsTheRectangle)
{
    for (HTMLVariant v : {HTMLVariant::Grid, HTMLVariant::Tree, HTMLVariant::Panel}) {
        Surface s;
        Draw(s, "<BODY bgcolor=\"#FF0000\">text", v, Rect(10, 10, 200, 60));
        // TColor keeps red in its low byte, so 0x0000FF is the red that the markup writes as
        // #FF0000. The first two points are inside the rectangle and the last two just past its
        // right and bottom sides.
        EXPECT_EQ(s.At(150, 50), TColor(0x0000FF)) << int(v);
        EXPECT_EQ(s.At(12, 12), TColor(0x0000FF)) << int(v);
        EXPECT_EQ(s.At(250, 50), clWhite);
        EXPECT_EQ(s.At(150, 65), clWhite);
    }
    Surface named;
    Draw(named, "<BODY bgcolor=\"clLime\">", HTMLVariant::Grid, Rect(10, 10, 200, 60));
    EXPECT_EQ(named.At(100, 30), clLime);
}

TEST(HtmlEngineBackgrounds, PanelBodyGradient)
{
    Surface s(400, 120);
    // The width of 320 gives 64 bands of exactly 5 pixels, which makes the band borders
    // predictable: columns 0 to 4, then 5 to 9, and so on.
    Draw(s, "<BODY bgcolor=\"#FF0000\" bgcolorto=\"#0000FF\">", HTMLVariant::Panel, Rect(0, 0, 320, 40));
    EXPECT_EQ(s.At(0, 20), TColor(0x0000FF));
    // The last band is number 63, so it is 63/64 of the way and not at the end colour: 255 * 63 /
    // 64 is about 251, which leaves red at 255 - 251 = 4 and blue at 251.
    EXPECT_EQ(s.At(319, 20), TColor(RGB(4, 0, 251)));
    // 64 bands of 5 pixels.
    EXPECT_EQ(s.At(5, 20), s.At(9, 20));
    EXPECT_NE(s.At(4, 20), s.At(5, 20));
    EXPECT_EQ(s.At(320, 20), clWhite);
    // Vertical, and not in the grid variant.
    Surface v(400, 120);
    // A height of 64 makes each band one row, so row 63 must have the same colour as the last
    // column of the horizontal gradient.
    Draw(v, "<BODY bgcolor=\"#FF0000\" bgcolorto=\"#0000FF\" dir=\"V\">", HTMLVariant::Panel, Rect(0, 0, 320, 64));
    EXPECT_EQ(v.At(100, 0), TColor(0x0000FF));
    EXPECT_EQ(v.At(100, 63), TColor(RGB(4, 0, 251)));
    Surface g(400, 120);
    Draw(g, "<BODY bgcolor=\"#FF0000\" bgcolorto=\"#0000FF\">", HTMLVariant::Grid, Rect(0, 0, 320, 40));
    // The grid ignores the second colour and fills with the first one up to the right edge.
    EXPECT_EQ(g.At(319, 20), TColor(0x0000FF));
}

TEST(HtmlEngineBackgrounds, ParagraphGradientInTreeAndPanel)
{
    Surface s;
    const int gh = s.GH();
    // The width of 256 divides into 64 bands of 4 pixels, so the last column belongs to band 63
    // and has a grey of 251, just short of white.
    Draw(s, "<P bgcolor=\"#000000\" bgcolorto=\"#FFFFFF\">x</P>", HTMLVariant::Tree, Rect(0, 0, 256, 100));
    EXPECT_EQ(s.At(255, 2), TColor(RGB(251, 251, 251)));
    EXPECT_EQ(s.At(0, 2), clBlack);
    // Column 100 is in band 100 / 4 = 25, and 25 * 4 gives a grey of 100. The fill still covers
    // row gh + 1, a little below the text, and has ended by row gh + 4.
    EXPECT_EQ(s.At(100, gh + 1), TColor(RGB(100 / 4 * 4, 100 / 4 * 4, 100 / 4 * 4)));
    EXPECT_EQ(s.At(100, gh + 4), clWhite);
}

TEST(HtmlEngineBackgrounds, BodyPictureIsTiled)
{
    html::TPictureContainer container;
    AddBmpPicture(container, "tile", 8, 8, 0x0000FF);
    Surface s;
    // The rectangle is 26 pixels wide and high, so three tiles of 8 fit and the fourth is cut
    // after 2 pixels. The point 30,30 would be red if that last tile were drawn in full.
    Call c(s, "<BODY background=\"tile\">", HTMLVariant::Grid, Rect(4, 4, 30, 30));
    c.p.PictureContainer = &container;
    c.Run();
    EXPECT_EQ(s.At(4, 4), clRed);
    EXPECT_EQ(s.At(29, 29), clRed);
    EXPECT_EQ(s.At(30, 30), clWhite);
    EXPECT_EQ(s.At(3, 3), clWhite);
    // The clip is gone afterwards.
    s.C()->Brush().SetColor(clBlue);
    // This square is outside the body's rectangle, so a clip still in force would swallow it.
    s.C()->FillRect(Rect(50, 50, 60, 60));
    EXPECT_EQ(s.At(55, 55), clBlue);
}

TEST(HtmlEngineBackgrounds, PrintBitmapStretches)
{
    TBitmap b(2, 2);
    b.Canvas()->Brush().SetColor(clRed);
    b.Canvas()->FillRect(Rect(0, 0, 2, 2));
    Surface s;
    html::PrintBitmap(s.C(), Rect(10, 10, 30, 20), &b);
    EXPECT_EQ(s.At(10, 10), clRed);
    EXPECT_EQ(s.At(29, 19), clRed);
    EXPECT_EQ(s.At(30, 19), clWhite);
}

TEST(HtmlEngineImages, SystemIconsBySizeNumberAndPath)
{
    struct Case {
        const char* text;
        int side;
    };
    // The prefix sets the size, 16 for ssys and 32 for lsys, and what follows may be an icon
    // number or a path. The paths need not exist, because an icon is expected for each of them
    // anyway.
    const Case cases[] = {{"<IMG src=\"ssys:0\">", 16},          {"<IMG src=\"lsys:1\">", 32},
                          {"<IMG src=\"ssys:c:\\doc\\a.txt\">", 16}, {"<IMG src=\"lsys:/tmp\">", 32}};
    for (const Case& k : cases) {
        Surface s;
        auto m = Measure(s, k.text);
        EXPECT_EQ(m.MeasuredWidth, k.side) << k.text;
        EXPECT_EQ(m.MeasuredHeight, std::max(k.side, s.GH())) << k.text;
        Draw(s, k.text);
        Ink ink = s.AllInk();
        ASSERT_FALSE(ink.Empty()) << k.text;
        EXPECT_GE(ink.left, 1);
        EXPECT_LE(ink.right, k.side);
    }
    // The same kind of file gets the same icon number each time.
    SHFILEINFO a, b, c;
    // With SHGFI_USEFILEATTRIBUTES the name is not looked up on disk, so invented files will do.
    // The extension decides the icon, and its case must not matter.
    SHGetFileInfo("x.abc", 0, &a, SHGFI_SYSICONINDEX | SHGFI_USEFILEATTRIBUTES);
    SHGetFileInfo("y.ABC", 0, &b, SHGFI_SYSICONINDEX | SHGFI_USEFILEATTRIBUTES);
    SHGetFileInfo("dir", FILE_ATTRIBUTE_DIRECTORY, &c, SHGFI_SYSICONINDEX | SHGFI_USEFILEATTRIBUTES);
    EXPECT_EQ(a.iIcon, b.iIcon);
    EXPECT_EQ(c.iIcon, 1);
    EXPECT_FALSE(ImageList_Draw(SHGetFileInfo("", 0, &a, SHGFI_SYSICONINDEX), 9999, nullptr, 0, 0, ILD_NORMAL));
}

TEST(HtmlEngineImages, ImageListStripsMasksAndDisabledImages)
{
    TBitmap strip(48, 16);
    for (int i = 0; i < 3; ++i) {
        strip.Canvas()->Brush().SetColor(kColours[i]);
        strip.Canvas()->FillRect(Rect(16 * i, 0, 16 * i + 16, 16));
    }
    // The white corner is painted on the first image alone. It serves as the transparent colour
    // when the strip is added a second time with a mask.
    strip.Canvas()->Brush().SetColor(clWhite);
    strip.Canvas()->FillRect(Rect(0, 0, 4, 4));
    TImageList il(16, 16);
    // The strip is 48 wide and is split into three images of 16. Add returns the number of the
    // first new image, so the plain ones are 0 to 2 and the masked ones 3 to 5.
    EXPECT_EQ(il.Add(&strip), 0);
    EXPECT_EQ(il.Count(), 3);
    EXPECT_EQ(il.AddMasked(&strip, clWhite), 3);
    EXPECT_EQ(il.Count(), 6);

    Surface s;
    s.C()->Brush().SetColor(clYellow);
    s.C()->FillRect(Rect(0, 0, 100, 40));
    il.Draw(s.C(), 0, 0, 2);
    il.Draw(s.C(), 20, 0, 3);  // masked: the white corner shows the yellow under it
    il.Draw(s.C(), 40, 0, 1, false);
    // A number past the last image draws nothing, and the yellow underneath stays.
    il.Draw(s.C(), 60, 0, 99);
    EXPECT_EQ(s.At(8, 8), clBlue);
    EXPECT_EQ(s.At(21, 1), clYellow);
    EXPECT_EQ(s.At(28, 8), clRed);
    const TColor grey = s.At(48, 8);
    EXPECT_EQ(GetRValue(grey), GetGValue(grey));
    EXPECT_EQ(GetGValue(grey), GetBValue(grey));
    EXPECT_EQ(s.At(68, 8), clYellow);

    TBitmap out;
    il.GetBitmap(1, &out);
    EXPECT_EQ(out.Width(), 16);
    EXPECT_EQ(out.Canvas()->Pixel(8, 8), clLime);
    il.Delete(0);
    EXPECT_EQ(il.Count(), 5);
    // Images of the old size cannot stay in a list of another size, so changing the size empties
    // it.
    il.SetSize(8, 8);
    EXPECT_EQ(il.Count(), 0);
}

namespace {

// A value typed into an edit control, written into its tag, then read by the text
// operations and by the engine's hit test: what was typed each time, and the tag's other
// attributes untouched.
void CheckTypedValue(const std::string& typed, HTMLVariant v)
{
    // The type is in lower case and the value comes first empty, while a second control follows
    // with the same attribute names. A write that looked at the wrong tag, or only for an exact
    // spelling, would show.
    const std::string start = "pre<CONTROL TYPE=\"edit\" ID=\"c\" VALUE=\"\" WIDTH=\"60\" PROP=\"pp\">mid"
                              "<CONTROL TYPE=\"EDIT\" ID=\"d\" VALUE=\"other\" WIDTH=\"30\">post";
    const bool grid = v == HTMLVariant::Grid;
    const std::string rest = "mid<CONTROL TYPE=\"EDIT\" ID=\"d\" VALUE=\"other\" WIDTH=\"30\">post";
    std::string text = start;
    ASSERT_TRUE(html::SetControlValue(text, "c", typed, v)) << typed;
    std::string back;
    ASSERT_TRUE(html::GetControlValue(text, "c", back)) << typed;
    EXPECT_EQ(back, typed) << text;
    // Writing a value rebuilds the tag, and PROP survives that in the grid variant only.
    EXPECT_EQ(html::GetControlProp(text, "c"), grid ? "pp" : "") << text;
    // An empty ID asks for the first control, and a known one for the control after it. Typed text
    // that looks like a tag or an ID attribute must not be taken for a control of its own.
    EXPECT_EQ(html::GetNextControlID(text, ""), "c") << text;
    EXPECT_EQ(html::GetNextControlID(text, "c"), "d") << text;
    std::string other;
    ASSERT_TRUE(html::GetControlValue(text, "d", other));
    EXPECT_EQ(other, "other") << text;
    // The text must still end in exactly the original part after the edited tag. A quote or
    // bracket in the typed value that closed the tag early would spill into it.
    EXPECT_EQ(text.substr(text.size() - rest.size()), rest) << text;
    // Written again: the same tag, and another value after it keeps the rest whole.
    std::string again = text;
    ASSERT_TRUE(html::SetControlValue(again, "c", back, v));
    EXPECT_EQ(again, text) << typed;
    ASSERT_TRUE(html::SetControlValue(again, "c", "again", v));
    // The rebuilt tag has a fixed order of attributes, ID, VALUE, WIDTH, TYPE and then PROP, and
    // an upper case type, whatever the original looked like. Comparing the whole string also shows
    // that nothing of the earlier value is left behind.
    EXPECT_EQ(again, std::string("pre<CONTROL ID=\"c\" VALUE=\"again\" WIDTH=\"60\" TYPE=\"EDIT\"") +
                         (grid ? " PROP=\"pp\"" : "") + ">" + rest)
        << typed;
    // The engine reads the control as the text operations do.
    Surface s(400, 60);
    Call h(s, text, v, Rect(0, 0, 400, 60));
    // The first control starts right after "pre", so 20 pixels further is well inside its 60. The
    // later probe adds those 60, the text between and 12 more to land in the second control, which
    // is 30 wide.
    h.HitAt(s.TW("pre") + 20, 5).Run();
    EXPECT_TRUE(h.hit) << text;
    EXPECT_EQ(h.r.ControlID, "c") << text;
    EXPECT_EQ(h.r.ControlValue, typed) << text;
    EXPECT_EQ(h.r.ControlRect.Width(), 60) << text;
    Call d(s, text, v, Rect(0, 0, 400, 60));
    d.HitAt(s.TW("pre") + 60 + s.TW("mid") + 12, 5).Run();
    EXPECT_EQ(d.r.ControlID, "d") << text;
    EXPECT_EQ(d.r.ControlValue, "other") << text;
}

}  // namespace

TEST(HtmlControlValues, WhatIsTypedReadsBackAsTyped)
{
    const char* typed[] = {"",          "plain",       "WIDTH=5",     "TYPE=EDIT",       "PROP=p",
                           "ID=\"d\"",  "x&y",         "say \"hi\"",  "&amp;",           "&quot;",
                           "&lt;b&gt;", "&sect; &#65;", "a>b<c",      " WIDTH=\"1\" ",  "\"",
                           "&",         "VALUE=\"z\"", "<CONTROL ID=\"c\">", "=\"\"=", "&&amp;amp;"};
    // The panel is left out because it ignores controls, so its hit test could not read the value
    // back.
    for (const HTMLVariant v : {HTMLVariant::Grid, HTMLVariant::Tree})
        for (const char* t : typed) CheckTypedValue(t, v);
}

// Values made of the pieces that meet attributes and entities, in random order.
TEST(HtmlControlValues, RandomValuesReadBackAsTyped)
{
    const char* pieces[] = {"&", "\"", "<", ">", "=", " ", "WIDTH=", "TYPE=", "ID=", "PROP=", "VALUE=",
                            "&amp;", "&quot;", "&lt;", "&gt;", "x", "7", "\xE9", "'", "\t"};
    // The variable allows longer runs without a rebuild. Text that is not a number gives 0 from
    // atoi, and the lower limit raises that to one run, so the test cannot pass without checking
    // anything.
    const char* env = std::getenv("KORVELO_HTML_CONTROL_RUNS");
    const int runs = env ? std::max(1, std::atoi(env)) : 300;
    // The seed is fixed, so each run of the test sees the same values and a failing run number can
    // be repeated.
    std::uint32_t seed = 175;
    // This is a linear congruential generator that relies on unsigned overflow to wrap at 32 bits.
    // The comma makes the update happen before the result is read. The low 8 bits are dropped
    // because they repeat after short periods, and the callers take remainders, which depend on
    // low bits.
    auto next = [&] { return seed = seed * 1664525u + 1013904223u, seed >> 8; };
    for (int run = 0; run < runs; ++run) {
        std::string typed;
        // The count is drawn once, before the loop, and ranges from 0 to 7 pieces. A count of 0
        // checks the empty value again.
        for (int k = int(next() % 8); k > 0; --k) typed += pieces[next() % std::size(pieces)];
        CheckTypedValue(typed, next() % 2 ? HTMLVariant::Grid : HTMLVariant::Tree);
        // A failed ASSERT in the helper ends the helper and not this test, so failures have to be
        // asked for here. Stopping at the first one keeps the report short and names the value
        // that caused it.
        if (HasFailure()) {
            ADD_FAILURE() << "run " << run << ": \"" << typed << "\"";
            return;
        }
    }
}
