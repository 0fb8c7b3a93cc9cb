// Geometric pens and paths, drawn into bitmaps and read back, and written into metafiles.
#include <gtest/gtest.h>

#include <memory>
#include <regex>

#include "platform/graphics/GDI.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Metafile.h"
#include "platform/TestRig.h"
#include "support/TestSupport.h"
#include "LookAt.h"
#include "support/FilledBitmap.h"

using namespace platform;

namespace {

std::unique_ptr<TBitmap> White(int w, int h) { return testsupport::FilledBitmap(w, h); }

// Makes a solid pen from cap and join bits joined by "or". Both round variants have the value 0,
// so a caller that passes only a cap gets round joins.
HPEN Geometric(DWORD capJoin, int width, COLORREF color)
{
    LOGBRUSH lb;
    lb.lbColor = color;
    return ExtCreatePen(PS_GEOMETRIC | PS_SOLID | capJoin, DWORD(width), lb, 0, nullptr);
}

// Counts the pixels that have exactly this colour. A negative right edge, as in the default, means
// the whole bitmap; otherwise the right and bottom edges are exclusive.
int CountColor(TBitmap& b, TColor c, TRect in = {0, 0, -1, -1})
{
    if (in.Right < 0) in = {0, 0, b.Width(), b.Height()};
    int n = 0;
    for (int y = in.Top; y < in.Bottom; ++y)
        for (int x = in.Left; x < in.Right; ++x) n += b.Canvas()->Pixel(x, y) == c;
    return n;
}

}  // namespace

TEST(GeometricPen, CreationRefusesWhatThePlatformRefuses)
{
    LOGBRUSH lb;
    const DWORD dashes[] = {3, 2};
    struct Case {
        DWORD style, width, count;
        const DWORD* styles;
        bool made;
    } cases[] = {
        {PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER, 6, 0, nullptr, true},
        {PS_COSMETIC | PS_SOLID, 1, 0, nullptr, true},
        {PS_COSMETIC | PS_SOLID, 4, 0, nullptr, false},    // cosmetic pens are one pixel wide
        {PS_COSMETIC | PS_ALTERNATE, 1, 0, nullptr, true},
        {PS_GEOMETRIC | PS_ALTERNATE, 3, 0, nullptr, false},
        {PS_GEOMETRIC | PS_USERSTYLE, 2, 2, dashes, true},
        {PS_GEOMETRIC | PS_USERSTYLE, 2, 0, nullptr, false},  // a user style needs lengths
        {PS_GEOMETRIC | PS_SOLID, 2, 2, dashes, false},        // and only a user style takes them
        {PS_GEOMETRIC | PS_SOLID | 0x300, 2, 0, nullptr, false},
    };
    for (const auto& c : cases) {
        HPEN p = ExtCreatePen(c.style, c.width, lb, c.count, c.styles);
        // A refused combination shows as a null handle, so one comparison covers both kinds of
        // row.
        EXPECT_EQ(p != nullptr, c.made) << std::hex << c.style << " width " << std::dec << c.width;
        DeleteObject(p);
    }
}

TEST(GeometricPen, EndCapsDecideHowFarAWideLineReaches)
{
    // A horizontal line from x 20 to x 40, 8 pixels wide, at y 20.
    struct Case {
        DWORD cap;
        // Half the pen's width is 4, so square and round caps reach from 20 - 4 = 16 to 40 + 4 - 1
        // = 43, while a flat cap stops at 20 and 39.
        int leftmost, rightmost;  // the outermost black columns on the line's axis
    } cases[] = {{PS_ENDCAP_FLAT, 20, 39}, {PS_ENDCAP_SQUARE, 16, 43}, {PS_ENDCAP_ROUND, 16, 43}};
    for (const auto& c : cases) {
        auto b = White(60, 40);
        TCanvas* cv = b->Canvas();
        cv->Pen().SetHandle(Geometric(c.cap, 8, 0));
        cv->MoveTo(20, 20);
        cv->LineTo(40, 20);
        // Both start values lie outside the 60 columns, so a line that was not drawn at all fails
        // the checks below.
        int left = 99, right = -1;
        for (int x = 0; x < 60; ++x)
            if (cv->Pixel(x, 20) == clBlack) left = std::min(left, x), right = std::max(right, x);
        EXPECT_NEAR(left, c.leftmost, 1) << "cap " << c.cap;
        EXPECT_NEAR(right, c.rightmost, 1) << "cap " << c.cap;
        // Square and round ends differ at the corners: a square end fills them.
        const bool corner = cv->Pixel(16, 16) == clBlack;
        EXPECT_EQ(corner, c.cap == PS_ENDCAP_SQUARE) << "cap " << c.cap;
        LookAt(*b, "pen-cap-" + std::to_string(c.cap));
    }
}

TEST(GeometricPen, JoinsShapeTheOuterCornerOfAPolyline)
{
    // A right angle at (30, 10): along the top, then down. The outer corner of the join is
    // the square corner (mitre), cut off (bevel) or rounded.
    struct Case {
        DWORD join;
        bool cornerTip, diagonalMid;
    } cases[] = {{PS_JOIN_MITER, true, true}, {PS_JOIN_BEVEL, false, false}, {PS_JOIN_ROUND, false, true}};
    for (const auto& c : cases) {
        auto b = White(50, 50);
        TCanvas* cv = b->Canvas();
        cv->Pen().SetHandle(Geometric(PS_ENDCAP_FLAT | c.join, 10, 0));
        const TPoint pts[] = {{5, 10}, {30, 10}, {30, 40}};
        cv->Polyline(pts, 3);
        // The pen reaches 5 pixels from the line. The centre of this pixel is 4.5 right of and 3.5
        // above the corner point, about 5.7 away, so a round join misses it and only the mitre
        // covers it.
        EXPECT_EQ(cv->Pixel(34, 6) == clBlack, c.cornerTip) << "join " << c.join;
        // Here the distance is 3.5 and 2.5, about 4.3, which is inside the round join. The bevel
        // cuts straight from (30, 5) to (35, 10) and leaves the pixel out.
        EXPECT_EQ(cv->Pixel(33, 7) == clBlack, c.diagonalMid) << "join " << c.join;
        // The corner point itself is covered whatever the join.
        EXPECT_EQ(cv->Pixel(30, 10), clBlack);
        LookAt(*b, "pen-join-" + std::to_string(c.join));
    }
}

TEST(GeometricPen, PenPropertiesDropTheHandleAndAssignCarriesIt)
{
    TPen pen;
    pen.SetHandle(Geometric(PS_ENDCAP_FLAT, 5, RGB(0, 0, 255)));
    ASSERT_NE(pen.Handle(), nullptr);
    // Width and colour are read back from the pen behind the handle; nothing else has set them.
    EXPECT_EQ(pen.Width(), 5);
    EXPECT_EQ(pen.Color(), TColor(RGB(0, 0, 255)));
    TPen copy;
    copy.Assign(pen);
    EXPECT_EQ(copy.Handle(), pen.Handle());
    pen.SetWidth(5);  // the same value keeps it
    EXPECT_NE(pen.Handle(), nullptr);
    pen.SetWidth(6);
    // A real change of a property gives up the handle, since the pen it stands for no longer
    // matches.
    EXPECT_EQ(pen.Handle(), nullptr);
    // The copy does not lose its pen when the original lets go of the handle.
    EXPECT_NE(copy.Handle(), nullptr);
}

TEST(Paths, DrawingCallsInsideTheBracketDrawNothingUntilTheyAreUsed)
{
    auto b = White(60, 60);
    TCanvas* cv = b->Canvas();
    HDC dc = cv->Handle();
    cv->Brush().SetColor(clRed);
    ASSERT_TRUE(BeginPath(dc));
    cv->Rectangle(10, 10, 30, 30);
    cv->Ellipse(35, 10, 55, 30);
    const TPoint tri[] = {{10, 40}, {30, 40}, {20, 55}};
    cv->Polygon(tri, 3);
    cv->MoveTo(40, 40);
    cv->LineTo(55, 55);
    ASSERT_TRUE(EndPath(dc));
    // All 3600 pixels must still be white, so the shapes were only recorded.
    EXPECT_EQ(CountColor(*b, clWhite), 60 * 60) << "nothing drawn yet";
    // With no buffers and a count of 0, GetPath just returns the number of points.
    EXPECT_GT(GetPath(dc, nullptr, nullptr, 0), 10);
    ASSERT_TRUE(FillPath(cv->Handle()));
    EXPECT_EQ(cv->Pixel(20, 20), clRed);
    EXPECT_EQ(cv->Pixel(45, 20), clRed);
    EXPECT_EQ(cv->Pixel(20, 45), clRed);
    // This pixel is in the corner of the ellipse's bounding box, so a path that had recorded a
    // rectangle instead would colour it.
    EXPECT_EQ(cv->Pixel(35, 11), clWhite) << "outside the ellipse";
    EXPECT_EQ(CountColor(*b, clBlack), 0) << "a fill has no outline";
    // Filling consumes the path, so a second use of any kind has to fail until a new one is
    // recorded.
    EXPECT_FALSE(FillPath(dc)) << "the path is used up";
    EXPECT_FALSE(StrokePath(dc));
}

TEST(Paths, StrokeFillAndBothTable)
{
    struct Case {
        const char* what;
        // The three functions share one signature, so the table can hold them directly and the
        // drawing code is the same for each.
        bool (*use)(HDC);
        bool inside, edge;
    } cases[] = {{"stroke", StrokePath, false, true},
                 {"fill", FillPath, true, false},
                 {"stroke and fill", StrokeAndFillPath, true, true}};
    for (const auto& c : cases) {
        auto b = White(40, 40);
        TCanvas* cv = b->Canvas();
        cv->Pen().SetColor(clBlack);
        cv->Brush().SetColor(clLime);
        HDC dc = cv->Handle();
        BeginPath(dc);
        const TPoint pts[] = {{5, 5}, {35, 5}, {35, 35}, {5, 35}};
        cv->Polyline(pts, 4);  // left open: filling closes it, StrokeAndFillPath strokes it closed
        EndPath(dc);
        ASSERT_TRUE(c.use(cv->Handle())) << c.what;
        EXPECT_EQ(cv->Pixel(20, 20) == clLime, c.inside) << c.what;
        EXPECT_EQ(cv->Pixel(20, 5) == clBlack, c.edge) << c.what;
        // The polyline never draws the side at x 5. Stroking alone leaves it out and filling draws
        // no outline, so only the combined call makes it black.
        EXPECT_EQ(cv->Pixel(5, 20) == clBlack, c.edge && c.use != StrokePath) << c.what << ": closing side";
    }
}

TEST(Paths, TextInAPathIsOutlinedAlsoWhenTurned)
{
    auto b = White(120, 120);
    TCanvas* cv = b->Canvas();
    cv->Font().SetName("Arial");
    cv->Font().SetHeight(-40);
    cv->Font().SetStyle(fsBold);
    cv->Pen().SetColor(clBlue);
    cv->Brush().SetStyle(bsClear);
    HDC dc = cv->Handle();
    SetBkMode(dc, TRANSPARENT);
    BeginPath(dc);
    cv->TextOut(10, 10, "O");
    EndPath(dc);
    // PathToRegion uses up the path and returns a new region, which the test has to delete.
    HRGN plain = PathToRegion(dc);
    ASSERT_NE(plain, nullptr);
    TRect box;
    GetRgnBox(plain, &box);
    // Guards the probes below: a tiny or empty box would make them meaningless.
    EXPECT_GT(box.Height(), 20);
    // The letter's hole is not part of its region.
    const int cx = (box.Left + box.Right) / 2, cy = (box.Top + box.Bottom) / 2;
    EXPECT_FALSE(PtInRegion(plain, cx, cy));
    // Three pixels in from the left edge, at half height, is within the bold stroke of the letter.
    EXPECT_TRUE(PtInRegion(plain, box.Left + 3, cy));
    DeleteObject(plain);

    // Turned 90 degrees: the same letter standing on its side, written upwards from (20, 110).
    cv->Font().SetEscapement(900);
    cv->Font().SetName("Arial");
    dc = cv->Handle();
    BeginPath(dc);
    cv->TextOut(20, 110, "IIIIII");
    EndPath(dc);
    HRGN turned = PathToRegion(dc);
    ASSERT_NE(turned, nullptr);
    GetRgnBox(turned, &box);
    // Six narrow letters in a row are much longer than high, so a box taller than wide shows that
    // the line was turned.
    EXPECT_GT(box.Height(), box.Width()) << "the text runs upwards";
    // The text starts at (20, 110) and grows up and to the right, so neither edge may pass that
    // point by more than a pixel.
    EXPECT_LE(box.Bottom, 111);
    EXPECT_GE(box.Left, 19);
    DeleteObject(turned);

    // Outline only: the stroke leaves the letters' insides white.
    dc = cv->Handle();
    // The same text is recorded again because making the region used up the previous path.
    BeginPath(dc);
    cv->TextOut(20, 110, "IIIIII");
    EndPath(dc);
    StrokePath(dc);
    const int blue = CountColor(*b, clBlue);
    EXPECT_GT(blue, 40);
    // Black would mean that something other than the blue pen had drawn here, such as the text
    // itself.
    EXPECT_EQ(CountColor(*b, clBlack), 0);
    LookAt(*b, "path-text-turned");
}

TEST(Paths, WidenPathAndClipPathMakeAnOutlineToPaintThrough)
{
    auto b = White(80, 40);
    TCanvas* cv = b->Canvas();
    cv->Pen().SetHandle(Geometric(PS_ENDCAP_FLAT | PS_JOIN_MITER, 6, 0));
    HDC dc = cv->Handle();
    BeginPath(dc);
    cv->Rectangle(10, 10, 70, 31);
    EndPath(dc);
    // Replaces the path by the outline of what the 6-pixel pen would draw, a frame reaching 3
    // pixels to either side of the rectangle's edge.
    ASSERT_TRUE(WidenPath(dc));
    // Turns that outline into a clip, so the fill over the whole bitmap below reaches only the
    // frame.
    ASSERT_TRUE(SelectClipPath(dc, RGN_AND));
    // Painting everything now shows only the widened frame.
    cv->Brush().SetColor(clRed);
    cv->FillRect(Rect(0, 0, 80, 40));
    EXPECT_EQ(cv->Pixel(10, 20), clRed) << "on the frame";
    EXPECT_EQ(cv->Pixel(40, 20), clWhite) << "inside the frame";
    EXPECT_EQ(cv->Pixel(2, 2), clWhite) << "outside";
    // 10 - 3 = 7, so this is the outermost corner pixel, which only a mitred join covers.
    EXPECT_EQ(cv->Pixel(7, 7), clRed) << "the mitred corner";
    // Takes the clip off again; a null region means no clipping.
    SelectClipRgn(cv->Handle(), nullptr);
}

// A widened line of turned text covers what it covers when a letter written far off makes
// the path wider than tall, so that its overlaps are taken out across the other way.
TEST(Paths, AWidenedTurnedLineCoversTheSameWhicheverWayItsOverlapsAreTakenOut)
{
    struct Case {
        int escapement;
        TPoint at;
        int penWidth;
    };
    // Angles are in tenths of a degree, counter-clockwise. Each start point suits its direction:
    // lines running up begin near the bottom, those running down near the top.
    for (const Case& c : {Case{900, {30, 360}, 1}, Case{900, {30, 360}, 3}, Case{2700, {70, 20}, 2},
                          Case{900, {30, 360}, 2}, Case{450, {30, 360}, 1}, Case{450, {30, 360}, 3},
                          Case{300, {30, 360}, 2}, Case{600, {30, 360}, 2}, Case{1350, {300, 360}, 2},
                          Case{3150, {30, 20}, 1}}) {
        // Returns the region of the widened text, which the caller must delete. The flag adds the
        // distant letter and changes nothing else.
        auto widened = [&c](bool letterFarOff) {
            auto b = White(400, 400);
            TCanvas* cv = b->Canvas();
            cv->Font().SetHeight(-20);
            cv->Font().SetEscapement(c.escapement);
            cv->Pen().SetWidth(c.penWidth);
            HDC dc = cv->Handle();
            BeginPath(dc);
            TextOut(dc, c.at.X, c.at.Y, "Righting arm (m), WAVY lift", -1);
            if (letterFarOff) {
                cv->Font().SetEscapement(0);
                dc = cv->Handle();
                // The line itself stays within a few hundred pixels, so a letter at x 1000 makes
                // the path's bounds wider than tall.
                TextOut(dc, 1000, 0, "I", -1);
            }
            EndPath(dc);
            EXPECT_TRUE(WidenPath(dc));
            HRGN r = PathToRegion(dc);
            // Reaches 200 pixels past the bitmap on each side, enough to keep the line while
            // cutting off the letter at x 1000. Without this cut the two regions could never be
            // equal.
            HRGN near = CreateRectRgn(-200, -200, 600, 600);
            CombineRgn(r, r, near, RGN_AND);
            DeleteObject(near);
            return r;
        };
        HRGN asWritten = widened(false), wide = widened(true);
        TRect box;
        GetRgnBox(asWritten, &box);
        // True for 900 and 2700, the two upright directions. Slanted lines have no such simple
        // ratio of height to width.
        if (c.escapement % 1800 == 900) {
            EXPECT_GT(box.Height(), 3 * box.Width()) << c.escapement << ": the line stands on end";
        }
        // Two empty regions would also compare equal, so the text must cover a real area first.
        EXPECT_GT(box.Width() * box.Height(), 2000) << c.escapement;
        EXPECT_TRUE(EqualRgn(asWritten, wide)) << c.escapement << " pen " << c.penWidth;
        DeleteObject(asWritten);
        DeleteObject(wide);
    }
}

TEST(Paths, PathToRegionUsesTheFillModeAndDeviceCoordinates)
{
    auto b = White(50, 50);
    TCanvas* cv = b->Canvas();
    HDC dc = cv->Handle();
    // Moves logical (0, 0) to device (5, 5), so that a region in logical units would be told apart
    // by the points tested below.
    SetViewportOrgEx(dc, 5, 5, nullptr);
    // Two squares, one inside the other: a hole with alternate filling, none with winding.
    for (int mode : {ALTERNATE, WINDING}) {
        SetPolyFillMode(dc, mode);
        BeginPath(dc);
        const TPoint outer[] = {{0, 0}, {40, 0}, {40, 40}, {0, 40}};
        // Both squares run in the same direction. Inside the inner one the winding number is
        // therefore 2, which counts as filled, while alternate filling sees an even number of
        // crossings and leaves a hole.
        const TPoint inner[] = {{10, 10}, {30, 10}, {30, 30}, {10, 30}};
        Polygon(dc, outer, 4);
        Polygon(dc, inner, 4);
        EndPath(dc);
        HRGN r = PathToRegion(dc);
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(PtInRegion(r, 7, 7));     // logical (2, 2)
        EXPECT_FALSE(PtInRegion(r, 2, 2));    // left of the origin
        // Device (25, 25) is logical (20, 20), the middle of the inner square.
        EXPECT_EQ(PtInRegion(r, 25, 25), mode == WINDING) << mode;
        DeleteObject(r);
    }
    // The last round of the loop has used up its path.
    EXPECT_EQ(PathToRegion(dc), nullptr) << "no path";
    BeginPath(dc);
    EXPECT_EQ(PathToRegion(dc), nullptr) << "a path still open";
    // Discards the open path, so the context is not left recording.
    AbortPath(dc);
}

TEST(Paths, PathsOnAMetafileAreWrittenAsPolygonsThatOutsideReadersDraw)
{
    TMetafile mf(200, 100);
    {
        // The canvas lives in its own block because the recording reaches the metafile only when
        // the canvas is destroyed, and the playback below needs it.
        TMetafileCanvas c(mf);
        c.Font().SetName("Arial");
        c.Font().SetHeight(-40);
        c.Font().SetEscapement(900);
        c.Pen().SetColor(clRed);
        c.Brush().SetColor(clYellow);
        HDC dc = c.Handle();
        BeginPath(dc);
        c.TextOut(20, 95, "Ab");
        EndPath(dc);
        StrokeAndFillPath(c.Handle());
        // Blue appears nowhere in the letters, so the stroked line can be told apart from them in
        // the playback and in both converted files.
        c.Pen().SetHandle(Geometric(PS_ENDCAP_FLAT | PS_JOIN_BEVEL, 6, RGB(0, 0, 255)));
        dc = c.Handle();
        BeginPath(dc);
        c.MoveTo(80, 20);
        c.LineTo(180, 20);
        c.LineTo(180, 80);
        EndPath(dc);
        StrokePath(c.Handle());
    }
    // Played back, the letters are filled and turned.
    auto b = White(200, 100);
    // The target has the metafile's own size, so the recorded coordinates can be used for the
    // pixel checks.
    mf.Draw(*b->Canvas(), Rect(0, 0, 200, 100));
    // The line starts at x 80, so the area up to x 70 holds the letters alone.
    EXPECT_GT(CountColor(*b, clYellow, {0, 0, 70, 100}), 100);
    EXPECT_GT(CountColor(*b, clRed, {0, 0, 70, 100}), 50);
    EXPECT_EQ(b->Canvas()->Pixel(130, 20), clBlue);
    LookAt(*b, "path-metafile");

    // The converters are needed only from here on; the checks of our own playback come first and
    // do without them.
    REQUIRE_TOOL("emf2svg-conv", "emf2svg");
    REQUIRE_TOOL("wmf2svg", "libwmf-bin");
    testsupport::TempDir dir("paths");
    const std::string emf = dir.file("p.emf"), wmf = dir.file("p.wmf"), svg1 = dir.file("e.svg"), svg2 = dir.file("w.svg");
    // The same recording is saved twice, and this switch selects the enhanced or the older format.
    mf.SetEnhanced(true);
    mf.SaveToFile(emf);
    mf.SetEnhanced(false);
    mf.SaveToFile(wmf);
    // The quotes keep each path one shell word. Only the exit status counts, as the tools'
    // messages are thrown away.
    ASSERT_EQ(std::system(("emf2svg-conv -i '" + emf + "' -o '" + svg1 + "' >/dev/null 2>&1").c_str()), 0);
    ASSERT_EQ(std::system(("wmf2svg -o '" + svg2 + "' '" + wmf + "' >/dev/null 2>&1").c_str()), 0);
    for (const std::string& f : {svg1, svg2}) {
        std::string out = testsupport::FileBytes(f);
        // Lower case makes colours and tags compare equal however a tool writes them. The cast is
        // needed because tolower is undefined for negative values.
        for (char& ch : out) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        // One reader writes colours in hex, the other by name.
        auto has = [&](const char* hex, const char* name) {
            return out.find(hex) != std::string::npos || out.find(name) != std::string::npos;
        };
        EXPECT_TRUE(has("#ffff00", "yellow")) << f << ": the letters' fill";
        // The colon ties the name to a style entry such as "stroke:red", so the letters "red"
        // inside another word do not match.
        EXPECT_TRUE(has("#ff0000", ":red")) << f << ": their outline";
        EXPECT_TRUE(has("#0000ff", ":blue")) << f << ": the stroked path";
        EXPECT_TRUE(out.find("<path") != std::string::npos || out.find("<polygon") != std::string::npos) << f;
        // The output is in lower case by now, so "Ab" written as text would show up as "ab"
        // between two tags.
        EXPECT_EQ(out.find(">ab<"), std::string::npos) << f << ": no text record";
    }
}
