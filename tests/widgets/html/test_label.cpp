/*
 * Checks an HTML label by painting it with its form into a bitmap and reading pixels back, and by
 * sending it mouse messages and dispatching hint requests. The fixture gives each test a new form
 * with the label at a fixed offset of 10, 10, and records attempts to open an address. Many tests
 * first locate blue link pixels in a painted bitmap and then point the mouse or the hit test at
 * that spot, so layout and hit testing are checked against what is drawn. Expected sizes come from
 * the drawing engine in measuring mode, not from fixed numbers that would depend on fonts.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/StringList.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/ImageList.h"
#include "platform/system/Resources.h"
#include "platform/system/Shell.h"
#include "platform/TestRig.h"
#include "widgets/html/HtmlEngine.h"
#include "widgets/html/HtmlLabel.h"
#include "widgets/html/HtmlText.h"
#include "widgets/html/PictureContainer.h"
#include "widgets/html/TestImages.h"

using namespace platform;
using namespace html;

namespace {

// Two links with plain words between them. Anchor indexes count from 1, so these are 1 and 2.
const char* const kTwoLinks = "<A href=\"one\">First link</A> and then <A href=\"two\">second</A>";

// A label at (10, 10) on a form, painted with the form into a bitmap.
struct LabelRig : ::testing::Test {
    std::unique_ptr<TForm> form;
    THtmlLabel* label = nullptr;
    std::vector<std::pair<std::string, std::string>> shell;

    void SetUp() override
    {
        form.reset(new TForm(nullptr));
        form->SetBounds(0, 0, 320, 160);
        form->SetColor(clBtnFace);
        label = new THtmlLabel(form.get());
        label->SetParent(form.get());
        label->SetBounds(10, 10, 250, 60);
        label->Font()->SetName("Arial");
        label->Font()->SetSize(10);
        label->Font()->SetColor(clBlack);
        label->SetColor(clWhite);
        // Records the verb and file and reports success. The hook refers to this fixture, so
        // TearDown has to remove it before the fixture goes away.
        SetShellExecuteHookForTesting([this](const std::string& verb, const std::string& file) {
            shell.emplace_back(verb, file);
            return true;
        });
    }
    void TearDown() override { SetShellExecuteHookForTesting(nullptr); }

    void SetText(const std::string& text)
    {
        // Cleared first because added lines are joined to those already there.
        label->HTMLText()->Clear();
        label->HTMLText()->Add(text);
    }
    std::unique_ptr<TBitmap> Paint() { return PaintToBitmap(form.get()); }
    // Pixel in label coordinates.
    static COLORREF At(TBitmap& b, int x, int y) { return COLORREF(b.Canvas()->Pixel(10 + x, 10 + y)); }
    // Mouse positions are sent in form coordinates, hence the label's offset is added.
    void Move(int x, int y) { SendMouse(form.get(), WM_MOUSEMOVE, 10 + x, 10 + y); }
    // Press and release go to the same spot, as in a real click.
    void Click(int x, int y) { SendMouse(form.get(), WM_LBUTTONDOWN, 10 + x, 10 + y); SendMouse(form.get(), WM_LBUTTONUP, 10 + x, 10 + y); }

    // The engine's own measure of the label's text at the label's font.
    TSize Measured(int width = 10000)
    {
        TBitmap b(10, 10);
        // The measuring bitmap has a font of its own, so the label's is copied or the sizes would
        // not match the painted text.
        b.Canvas()->Font().Assign(*label->Font());
        const std::string text = label->GetDisplText();
        HTMLDrawParams p;
        p.Variant = HTMLVariant::Panel;
        p.Canvas = b.Canvas();
        p.Text = text;
        p.TextRect = Rect(0, 0, width, 10000);
        p.ShadowOffset = 2;
        p.MeasureOnly = true;
        p.BlinkVisible = false;
        p.WordWrap = true;
        HTMLDrawResult r;
        // All sides at -1 stand for no hovered anchor, the same value the label reports after a
        // miss.
        r.HoverRect = {-1, -1, -1, -1};
        HTMLDrawEx(p, r);
        return {r.MeasuredWidth, r.MeasuredHeight};
    }
};

bool Bluish(COLORREF c)
{
    // Limits instead of an exact match let smoothed edge pixels count as well. White fails on red
    // and green, black on blue.
    return GetBValue(c) > 150 && GetRValue(c) < 110 && GetGValue(c) < 110;
}
bool Dark(COLORREF c)
{
    // All three channels must be low, so a pure blue link does not count as dark text.
    return GetRValue(c) < 140 && GetGValue(c) < 140 && GetBValue(c) < 140;
}

// Rows and columns (label coordinates) inside box where pred holds for some pixel.
struct Ink {
    // A value of -1 means nothing was found; bottom and right are exclusive.
    int top = -1, bottom = -1, left = -1, right = -1;
    bool Any() const { return top >= 0; }
};
Ink Find(TBitmap& b, const TRect& box, const std::function<bool(COLORREF)>& pred)
{
    Ink ink;
    for (int y = box.Top; y < box.Bottom; ++y)
        for (int x = box.Left; x < box.Right; ++x)
            if (pred(COLORREF(b.Canvas()->Pixel(10 + x, 10 + y)))) {
                // Rows are scanned downwards, so the first hit fixes top and the latest one gives
                // bottom. The left and right sides need comparing, since a lower row may reach
                // further out.
                if (ink.top < 0) ink.top = y;
                ink.bottom = y + 1;
                if (ink.left < 0 || x < ink.left) ink.left = x;
                if (x + 1 > ink.right) ink.right = x + 1;
            }
    return ink;
}

// --- Text ---

TEST_F(LabelRig, DefaultsAndVersion)
{
    THtmlLabel fresh(nullptr);
    EXPECT_EQ(fresh.Color(), clWindow);
    EXPECT_EQ(fresh.URLColor(), clBlue);
    EXPECT_EQ(fresh.ShadowColor(), clGray);
    EXPECT_EQ(fresh.ShadowOffset(), 2);
    EXPECT_EQ(fresh.BevelWidth(), 1);
    EXPECT_EQ(fresh.HoverAnchorIndex(), -1);
    EXPECT_EQ(fresh.LastAnchorIndex(), 0);
    EXPECT_EQ(fresh.HoverColor(), clNone);
    EXPECT_EQ(fresh.ColorTo(), clNone);
    EXPECT_EQ(fresh.VAlignment(), tvaTop);
    EXPECT_EQ(fresh.AutoSizeType(), asVertical);
    EXPECT_FALSE(fresh.AutoSize());
    EXPECT_EQ(fresh.Caption(), "");
    EXPECT_EQ(fresh.GetVersionNr(), 0x01070000u);
    // Setting the version is accepted but has no effect.
    fresh.SetVersion("2.0.0.0");
    EXPECT_EQ(fresh.Version(), "1.7.0.0");
}

TEST_F(LabelRig, LinesJoinWithNothingBetween)
{
    // A tag opened on one line may be closed on the next, because the lines are joined before they
    // are read as markup.
    label->HTMLText()->Add("one<B>");
    label->HTMLText()->Add("two</B>");
    EXPECT_EQ(label->GetDisplText(), "one<B>two</B>");
    EXPECT_EQ(label->GetText(), "onetwo");

    base::TStringList list;
    list.SetText("a\r\nb\nc\rd");
    // Assigning a list stores its lines joined as a single line, whichever kind of break separated
    // them. A null list leaves the present text alone.
    label->SetHTMLText(&list);
    ASSERT_EQ(label->HTMLText()->Count(), 1);
    EXPECT_EQ(label->HTMLText()->Get(0), "abcd");
    label->SetHTMLText(nullptr);
    EXPECT_EQ(label->GetDisplText(), "abcd");
}

TEST_F(LabelRig, PlainTextDropsMarkupAndHiddenText)
{
    SetText("a<B>b</B><BR>c<z>hidden</z>d<Z>HID</Z>e");
    EXPECT_EQ(label->GetText(), "ab\r\ncde");
}

TEST_F(LabelRig, HighlightAndMarkTakeTheWholeText)
{
    label->HTMLText()->Add("Hull <B>hull</B>");
    label->HTMLText()->Add("HULL");
    // Taken before anything is highlighted, because the expected results below are worked out from
    // the original text with its line breaks.
    const std::string whole = label->HTMLText()->Text();
    // Splits a text into lines and joins them with nothing between, which is how the label builds
    // its display text.
    auto lines = [](const std::string& text) {
        base::TStringList l;
        l.SetText(text);
        std::string joined;
        for (int i = 0; i < l.Count(); ++i) joined += l.Get(i);
        return joined;
    };
    label->HilightText("hull", true);
    // Highlighting uses the tag "hi" and marking uses "e", so each has its own way to undo it.
    // Here letter case counts, and "Hull" must stay unmarked.
    EXPECT_EQ(label->GetDisplText(), lines(HiLight(whole, "hull", "hi", true)));
    EXPECT_NE(label->GetDisplText().find("</hi>"), std::string::npos);
    EXPECT_EQ(label->GetDisplText().find("<hi>Hull"), std::string::npos);
    label->UnHilightText();
    EXPECT_EQ(label->GetDisplText(), "Hull <B>hull</B>HULL");
    label->MarkText("hull", false);
    EXPECT_EQ(label->GetDisplText(), lines(HiLight(whole, "hull", "e", false)));
    EXPECT_NE(label->GetDisplText().find("<e>HULL</e>"), std::string::npos);
    EXPECT_EQ(label->HTMLText()->Count(), 2);  // line breaks are kept
    label->UnMarkText();
    EXPECT_EQ(label->GetDisplText(), "Hull <B>hull</B>HULL");
}

// --- Background, frames and text ---

TEST_F(LabelRig, PlainBackgroundAndText)
{
    SetText("Plain text");
    auto b = Paint();
    // The last pixel of the 250 by 60 label, well away from the short text, shows the plain
    // background.
    EXPECT_EQ(At(*b, 249, 59), COLORREF(clWhite));
    EXPECT_EQ(COLORREF(b->Canvas()->Pixel(5, 5)), ColorToRGB(clBtnFace));  // the form around it
    Ink ink = Find(*b, Rect(0, 0, 250, 60), Dark);
    ASSERT_TRUE(ink.Any());
    EXPECT_LT(ink.top, 20);
    EXPECT_LT(ink.left, 6);
}

TEST_F(LabelRig, TransparentLeavesTheParent)
{
    // With no text, the sampled pixel can show nothing but the background.
    SetText("");
    label->SetTransparent(true);
    auto b = Paint();
    EXPECT_EQ(At(*b, 100, 30), ColorToRGB(clBtnFace));
}

TEST_F(LabelRig, GradientBackgrounds)
{
    SetText("");
    // Across 100 columns each band is 4 wide, and down 41 rows it is 1.64 high. A channel running
    // from 255 to 0 changes by 255 / 25 = 10.2 per band.
    label->SetBounds(10, 10, 100, 41);  // 25 bands
    label->SetColor(TColor(RGB(255, 0, 0)));
    label->SetColorTo(TColor(RGB(0, 0, 255)));

    label->SetGradientType(gtFullHorizontal);
    auto b = Paint();
    EXPECT_EQ(At(*b, 0, 20), RGB(255, 0, 0));
    EXPECT_EQ(At(*b, 3, 40), RGB(255, 0, 0));
    EXPECT_EQ(At(*b, 4, 0), RGB(245, 0, 10));    // 255 - 10.2 rounds to 245
    EXPECT_EQ(At(*b, 99, 20), RGB(10, 0, 245));  // the last band: 24 steps of 10.2

    label->SetGradientType(gtFullVertical);
    b = Paint();
    EXPECT_EQ(At(*b, 50, 0), RGB(255, 0, 0));
    EXPECT_EQ(At(*b, 50, 40), RGB(10, 0, 245));  // bands of 1.64 rows; the last at 39.36 rounds to 39

    // A line type: plain background, then a two-pixel band.
    label->SetColor(clWhite);
    label->SetColorTo(clBlack);
    label->SetGradientType(gtCenterLine);
    // Row 20 is 41 / 2 rounded down. Column 99 lies in the last band, where white to black has
    // reached 255 - 24 * 10.2 = 10.2, read as 10.
    b = Paint();
    EXPECT_EQ(At(*b, 99, 19), RGB(255, 255, 255));
    EXPECT_EQ(At(*b, 99, 20), RGB(10, 10, 10));
    EXPECT_EQ(At(*b, 99, 21), RGB(10, 10, 10));
    EXPECT_EQ(At(*b, 99, 22), RGB(255, 255, 255));
    label->SetGradientType(gtBottomLine);
    b = Paint();
    EXPECT_EQ(At(*b, 99, 38), RGB(255, 255, 255));
    // The bottom band takes the last two rows, so it starts at 41 - 2 = 39.
    EXPECT_EQ(At(*b, 99, 39), RGB(10, 10, 10));
    label->SetGradientType(gtTopLine);
    b = Paint();
    EXPECT_EQ(At(*b, 99, 1), RGB(10, 10, 10));
    EXPECT_EQ(At(*b, 99, 2), RGB(255, 255, 255));

    // Without ColorTo a line runs to white; the band is drawn on a transparent label too.
    label->SetColor(clBlack);
    label->SetColorTo(clNone);
    label->SetTransparent(true);
    b = Paint();
    // From black to white the last band reaches 24 * 10.2 = 244.8, rounded to 245. Row 5 lies
    // below the band and shows the form's colour.
    EXPECT_EQ(At(*b, 99, 1), RGB(245, 245, 245));
    EXPECT_EQ(At(*b, 99, 5), ColorToRGB(clBtnFace));
}

TEST_F(LabelRig, BevelsAndBorder)
{
    SetText("");
    const COLORREF hi = ColorToRGB(clBtnHighlight), sh = ColorToRGB(clBtnShadow);
    // If both colours were equal, the checks below could not tell a raised bevel from a lowered
    // one.
    ASSERT_NE(hi, sh);
    // A raised bevel is light at the top and left and dark at the bottom and right, and lowered
    // swaps the two. With width 2 it covers columns 0, 1, 248 and 249, so column 2 already shows
    // the label.
    label->SetBevelOuter(bvRaised);
    label->SetBevelWidth(2);
    auto b = Paint();
    EXPECT_EQ(At(*b, 0, 0), hi);
    EXPECT_EQ(At(*b, 1, 30), hi);
    EXPECT_EQ(At(*b, 249, 59), sh);
    EXPECT_EQ(At(*b, 248, 30), sh);
    EXPECT_EQ(At(*b, 2, 30), RGB(255, 255, 255));

    label->SetBevelOuter(bvLowered);
    b = Paint();
    EXPECT_EQ(At(*b, 0, 0), sh);
    EXPECT_EQ(At(*b, 249, 59), hi);

    // Outer bevel, a 3-pixel frame in the label's colour, then the single border in black.
    label->SetColor(TColor(RGB(0, 200, 0)));
    label->SetBevelWidth(1);
    label->SetBorderWidth(3);
    label->SetBorderStyle(bsSingle);
    b = Paint();
    EXPECT_EQ(At(*b, 0, 30), sh);
    EXPECT_EQ(At(*b, 2, 30), RGB(0, 200, 0));
    // The text is empty, so black can come only from the border. One pixel of bevel and three of
    // frame put it at about column 4.
    Ink black = Find(*b, Rect(0, 0, 250, 60), [](COLORREF c) { return c == 0; });
    ASSERT_TRUE(black.Any());
    EXPECT_GE(black.left, 3);
    EXPECT_LE(black.left, 4);
}

TEST_F(LabelRig, EllipsisKeepsTheTextOnOneLine)
{
    SetText("A rather long line of words that cannot fit in a narrow label");
    label->SetBounds(10, 10, 120, 60);
    // Height of the text on a single line, the limit that tells wrapped text from cut text below.
    const int lineHeight = Measured().cy;
    ASSERT_GT(lineHeight, 5);
    // The painted bitmap is a temporary that lives until the end of this statement. That is long
    // enough, as Find returns plain numbers.
    Ink wrapped = Find(*Paint(), Rect(0, 0, 120, 60), Dark);
    ASSERT_TRUE(wrapped.Any());
    EXPECT_GT(wrapped.bottom, lineHeight);  // wrapped onto more lines
    label->SetEllipsis(true);
    Ink cut = Find(*Paint(), Rect(0, 0, 120, 60), Dark);
    ASSERT_TRUE(cut.Any());
    EXPECT_LE(cut.bottom, lineHeight);
    EXPECT_LE(cut.right, 120);
}

// --- Alignment and sizing ---

TEST_F(LabelRig, VerticalAlignmentMovesTextAndHitTest)
{
    SetText("<A href=\"go\">Go there</A>");
    label->SetBounds(10, 10, 250, 50);
    const int h = Measured().cy;
    ASSERT_GT(h, 5);
    // The text must be lower than the label, or there would be no spare rows for the alignment to
    // use.
    ASSERT_LT(h, 50);

    auto top = Find(*Paint(), Rect(0, 0, 250, 50), Bluish);
    label->SetVAlignment(tvaBottom);
    auto bottom = Find(*Paint(), Rect(0, 0, 250, 50), Bluish);
    label->SetVAlignment(tvaCenter);
    auto center = Find(*Paint(), Rect(0, 0, 250, 50), Bluish);
    ASSERT_TRUE(top.Any() && bottom.Any() && center.Any());
    // The bottom setting moves the text down by all the spare rows and the centre setting by half
    // of them, rounded down.
    EXPECT_EQ(bottom.top - top.top, 50 - h);
    EXPECT_EQ(center.top - top.top, (50 - h) / 2);

    // The hit test finds the anchor where it is drawn, and not where it would be at the top.
    label->SetVAlignment(tvaBottom);
    TRect r;
    EXPECT_EQ(label->IsAnchor(bottom.left + 2, bottom.top + 2, r), "go");
    EXPECT_EQ(label->HoverAnchorIndex(), 1);
    EXPECT_LE(r.Top, bottom.top);
    EXPECT_GE(r.Bottom, bottom.bottom);
    // With the text at the bottom, the spot where the link was drawn before must miss. A miss also
    // resets the index and the rectangle to -1.
    EXPECT_EQ(label->IsAnchor(top.left + 2, top.top + 2, r), "");
    EXPECT_EQ(label->HoverAnchorIndex(), -1);
    EXPECT_EQ(r, (TRect{-1, -1, -1, -1}));
}

TEST_F(LabelRig, AutoSizingBothWays)
{
    SetText("Some <B>text</B> to size");
    label->SetAutoSizeType(asBoth);
    label->SetAutoSizing(true);
    Paint();
    // The size is read after a paint. Both sides come to the measured text plus 6 pixels.
    const TSize m = Measured();
    EXPECT_EQ(label->Width(), m.cx + 6);
    EXPECT_EQ(label->Height(), m.cy + 6);

    // Only the height follows the text with asVertical.
    label->SetAutoSizeType(asVertical);
    // A width set by hand has to survive the next paint, while the height still follows the text.
    label->SetWidth(300);
    Paint();
    EXPECT_EQ(label->Width(), 300);
    EXPECT_EQ(label->Height(), m.cy + 6);
}

TEST_F(LabelRig, AutoSizingOnAnAlignedLabel)
{
    label->SetAlign(alTop);
    label->SetAutoSizing(true);
    // The label has no text yet, so the height is the bare 6 pixels added around it. Aligned to
    // the left, the width is what shrinks and the height must stay.
    EXPECT_EQ(label->Height(), 6);
    label->SetAutoSizing(false);
    label->SetAlign(alLeft);
    const int h = label->Height();
    label->SetAutoSizing(true);
    EXPECT_EQ(label->Width(), 6);
    EXPECT_EQ(label->Height(), h);
}

// Centring a vertically sizing label measures in the label, not in the room grown for
// sizing, so the text stays in sight.
TEST_F(LabelRig, CentredAutoSizingLabelKeepsItsText)
{
    SetText("<A href=\"x\">Visible</A>");
    label->SetVAlignment(tvaCenter);
    label->SetAutoSizing(true);
    // Painted once to let the size settle, then again so that the bitmap shows the label at its
    // final height.
    Paint();
    auto b = Paint();
    auto ink = Find(*b, Rect(0, 0, label->Width(), label->Height()), Bluish);
    ASSERT_TRUE(ink.Any());
    // Measured at the label's own width, because there the text may wrap and grow taller.
    EXPECT_EQ(label->Height(), Measured(label->Width()).cy + 6);
}

// --- Anchors and the mouse ---

// The hit test lays the text out exactly where painting puts it, frames included.
TEST_F(LabelRig, HitTestInsideFramesMatchesThePaint)
{
    SetText(kTwoLinks);
    struct Case {
        TBevelCut outer, inner;
        int bevel, border;
        TBorderStyle style;
    };
    // The frames grow from none to two bevels of 3 pixels, a border of 4 and a single line, so any
    // part left out of the hit test's layout shifts it against the paint.
    const Case cases[] = {{bvNone, bvNone, 1, 0, bsNone},
                          {bvRaised, bvNone, 2, 0, bsNone},
                          {bvNone, bvNone, 1, 5, bsNone},
                          {bvLowered, bvRaised, 3, 4, bsSingle}};
    for (const Case& c : cases) {
        label->SetBevelOuter(c.outer);
        label->SetBevelInner(c.inner);
        label->SetBevelWidth(c.bevel);
        label->SetBorderWidth(c.border);
        label->SetBorderStyle(c.style);
        auto ink = Find(*Paint(), Rect(0, 0, 250, 60), Bluish);
        ASSERT_TRUE(ink.Any());
        // The leftmost blue pixel belongs to the first link. Two pixels further left must already
        // miss, which catches a small sideways shift.
        EXPECT_EQ(label->IsAnchor(ink.left, ink.bottom - 1), "one") << c.bevel << " " << c.border;
        EXPECT_EQ(label->IsAnchor(ink.left - 2, ink.bottom - 1), "") << c.bevel << " " << c.border;
    }
}

TEST_F(LabelRig, MovingOverAnchorsRaisesEnterAndExit)
{
    SetText(kTwoLinks);
    std::vector<std::string> events;
    label->OnAnchorEnter = [&](TObject* s, const std::string& a) {
        EXPECT_EQ(s, label);
        events.push_back("enter " + a);
    };
    label->OnAnchorExit = [&](TObject*, const std::string& a) { events.push_back("exit [" + a + "]"); };
    int moves = 0;
    label->OnMouseMove = [&](TObject*, TShiftState, int, int) { ++moves; };

    auto b = Paint();
    // The two links' underlines: find each link's first blue column on its text row.
    Ink first = Find(*b, Rect(0, 0, 250, 60), Bluish);
    ASSERT_TRUE(first.Any());
    // The lowest blue row, where the underline runs through the whole link.
    const int y = first.bottom - 1;
    int gap = -1, second = -1;
    for (int x = first.left; x < 250 && second < 0; ++x) {
        const bool blue = Bluish(At(*b, x, y));
        // The gap is the first column past the link that is not blue. The second link must lie
        // more than 15 columns beyond it, so a small break in the line is not mistaken for the
        // space between the links.
        if (!blue && gap < 0 && x > first.left) gap = x;
        if (blue && gap >= 0 && x > gap + 15) second = x;
    }
    ASSERT_GT(second, 0);

    // Five moves follow but just three events. Going straight from one link to the other raises an
    // enter and no exit, the exit comes on reaching empty space, and it carries an empty address.
    Move(first.left + 1, y);
    EXPECT_EQ(label->Cursor(), crHandPoint);
    EXPECT_EQ(label->LastAnchor(), "one");
    Move(first.left + 3, y);  // the same anchor again: nothing new
    Move(second + 1, y);
    EXPECT_EQ(label->LastAnchorIndex(), 2);
    Move(5, 55);
    EXPECT_EQ(label->Cursor(), crDefault);
    EXPECT_EQ(label->LastAnchor(), "two");  // kept
    EXPECT_EQ(label->HoverAnchorRect(), (TRect{-1, -1, -1, -1}));
    Move(6, 55);
    EXPECT_EQ(events, (std::vector<std::string>{"enter one", "enter two", "exit []"}));
    EXPECT_EQ(moves, 5);
}

TEST_F(LabelRig, ClicksOpenAddressesOrRaiseTheEvent)
{
    struct Case {
        std::string href;
        bool toShell;
    };
    // Addresses with "://" and those starting with lower case "mailto:" go to the shell. The rest
    // raise the click event, among them the capital "MAILTO:" and a bare "www" name.
    const Case cases[] = {{"www.example.org", false}, {"mailto:a@b.c", true}, {"http://x.y/z", true},
                          {"MAILTO:a@b.c", false}, {"file:///tmp", true}};
    for (const Case& c : cases) {
        SetText("<A href=\"" + c.href + "\">Anchor text</A>");
        shell.clear();
        std::vector<std::string> clicked;
        // Set anew in each round because it refers to that round's own vector.
        label->OnAnchorClick = [&](TObject*, const std::string& a) { clicked.push_back(a); };
        auto ink = Find(*Paint(), Rect(0, 0, 250, 60), Bluish);
        ASSERT_TRUE(ink.Any());
        Click(ink.left + 2, ink.bottom - 1);
        if (c.toShell) {
            ASSERT_EQ(shell.size(), 1u) << c.href;
            EXPECT_EQ(shell[0], (std::pair<std::string, std::string>{"open", c.href}));
            EXPECT_TRUE(clicked.empty());
        } else {
            EXPECT_TRUE(shell.empty()) << c.href;
            EXPECT_EQ(clicked, std::vector<std::string>{c.href});
        }
        clicked.clear();
        Click(240, 55);  // no anchor: nothing
        EXPECT_TRUE(clicked.empty());
    }
}

TEST_F(LabelRig, HoverColoursTheAnchorUnderTheMouse)
{
    SetText(kTwoLinks);
    label->SetHover(true);
    label->SetHoverColor(TColor(RGB(255, 255, 0)));
    label->SetHoverFontColor(TColor(RGB(255, 0, 0)));
    // The link is located before the mouse reaches it, since hovering changes its font colour and
    // Bluish would no longer find it.
    auto ink = Find(*Paint(), Rect(0, 0, 250, 60), Bluish);
    ASSERT_TRUE(ink.Any());
    auto yellow = [](COLORREF c) { return c == RGB(255, 255, 0); };
    EXPECT_FALSE(Find(*Paint(), Rect(0, 0, 250, 60), yellow).Any());

    Move(ink.left + 2, ink.bottom - 1);
    EXPECT_EQ(label->HoverAnchorIndex(), 1);
    auto b = Paint();
    // The yellow must begin at the link's left edge and end before column 200, so the second link
    // is not coloured with it.
    Ink back = Find(*b, Rect(0, 0, 250, 60), yellow);
    ASSERT_TRUE(back.Any());
    EXPECT_LE(back.left, ink.left + 1);
    EXPECT_LT(back.right, 200);  // only the first anchor
    EXPECT_TRUE(Find(*b, Rect(0, 0, 250, 60), [](COLORREF c) { return GetRValue(c) > 150 && GetGValue(c) < 100 && GetBValue(c) < 100; }).Any());

    // Leaving the label drops the hover.
    std::vector<std::string> seen;
    label->OnMouseLeave = [&](TObject*) { seen.push_back("leave"); };
    label->OnMouseEnter = [&](TObject*) { seen.push_back("enter"); };
    // Sent straight to the label, without moving the mouse. It must clear the hover and also reach
    // the OnMouseLeave handler.
    label->Perform(CM_MOUSELEAVE);
    EXPECT_EQ(label->HoverAnchorIndex(), -1);
    EXPECT_FALSE(Find(*Paint(), Rect(0, 0, 250, 60), yellow).Any());
    label->Perform(CM_MOUSEENTER);
    EXPECT_EQ(seen, (std::vector<std::string>{"leave", "enter"}));
}

TEST_F(LabelRig, BeginUpdateShowsOnlyTheBackground)
{
    SetText("<B>Some text</B>");
    // The calls nest: after two begins and one end the count is 1 and the text is still held back.
    label->BeginUpdate();
    label->BeginUpdate();
    label->EndUpdate();
    EXPECT_EQ(label->UpdateCount(), 1);
    EXPECT_FALSE(Find(*Paint(), Rect(0, 0, 250, 60), Dark).Any());
    label->EndUpdate();
    EXPECT_TRUE(Find(*Paint(), Rect(0, 0, 250, 60), Dark).Any());
    label->EndUpdate();  // not below zero
    EXPECT_EQ(label->UpdateCount(), 0);
}

TEST_F(LabelRig, Hints)
{
    SetText(kTwoLinks);
    auto ink = Find(*Paint(), Rect(0, 0, 250, 60), Bluish);
    ASSERT_TRUE(ink.Any());
    // Asks the label for its hint at a point in label coordinates. The preset hint shows whether
    // the label replaced it, and the message result starts at 7 so that the check for 0 proves it
    // was written.
    auto hint = [&](int x, int y) {
        THintInfo info;
        info.HintControl = label;
        info.CursorPos = {x, y};
        info.HintStr = "own hint";
        TMessage m{CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info), 7};
        label->Dispatch(m);
        EXPECT_EQ(m.Result, 0);
        return info;
    };
    // Nothing set: the control's hint stays.
    EXPECT_EQ(hint(ink.left + 2, ink.bottom - 1).HintStr, "own hint");

    label->AnchorHint = true;
    // The handler edits the hint by reference, so its brackets must appear in the shown text.
    label->OnAnchorHint = [](TObject*, std::string& a) { a = "<" + a + ">"; };
    THintInfo info = hint(ink.left + 2, ink.bottom - 1);
    EXPECT_EQ(info.HintStr, "<one>");
    const TPoint screen = label->ClientToScreen({ink.left + 2, ink.bottom - 1});
    // The hint is placed 10 pixels right of the mouse and 10 above it, in screen coordinates.
    EXPECT_EQ(info.HintPos, (TPoint{screen.X + 10, screen.Y - 10}));
    EXPECT_EQ(hint(240, 55).HintStr, "own hint");

    // The full text serves where no anchor hint applies, so the link still gives its own hint
    // while the empty area gives the plain text. HTMLHint keeps the markup in it, and with
    // AnchorHint off the link gets the full text too.
    label->HintShowFull = true;
    EXPECT_EQ(hint(240, 55).HintStr, "First link and then second");
    EXPECT_EQ(hint(ink.left + 2, ink.bottom - 1).HintStr, "<one>");
    label->HTMLHint = true;
    EXPECT_EQ(hint(240, 55).HintStr, kTwoLinks);
    label->AnchorHint = false;
    EXPECT_EQ(hint(ink.left + 2, ink.bottom - 1).HintStr, kTwoLinks);
}

TEST_F(LabelRig, ImageListIsForgottenWhenFreed)
{
    auto* images = new TImageList(16, 16);
    label->SetImages(images);
    EXPECT_EQ(label->Images(), images);
    // Freed while the label still refers to it. The label must drop its pointer, and painting an
    // image tag without a list must not throw.
    delete images;
    EXPECT_EQ(label->Images(), nullptr);
    SetText("<IMG src=\"idx:0\">text");
    EXPECT_NO_THROW(Paint());
}

// A change of the label's image list shows on the screen without anything else changing;
// a list that is no longer the label's does not reach it.
TEST_F(LabelRig, AChangedImageListRepaintsTheLabel)
{
    auto filled = [](TColor c) {
        auto b = std::make_unique<TBitmap>(16, 16);
        b->Canvas()->Brush().SetColor(c);
        b->Canvas()->FillRect(Rect(0, 0, 16, 16));
        return b;
    };
    // Counts matching pixels in the label's area on the screen itself. Painting into a bitmap
    // would not show whether the label was repainted.
    auto shown = [&](COLORREF c) {
        const auto shot = GrabScreen();
        const TPoint o = form->ClientToScreen(TPoint{10, 10});
        int n = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 250; ++x) n += COLORREF(shot->Canvas()->Pixel(o.X + x, o.Y + y)) == c;
        return n;
    };
    TImageList images(16, 16);
    images.Add(filled(clRed).get());
    label->SetImages(&images);
    EXPECT_EQ(images.Count(), 1);
    EXPECT_EQ(label->ImageChangeLink()->Sender(), &images);
    SetText("<IMG src=\"idx:0\">");
    form->Show();
    // 256 is the whole 16 by 16 image, so a half-drawn one does not pass.
    ASSERT_TRUE(ProcessUntil([&] { return shown(RGB(255, 0, 0)) == 256; }, 100));
    // The list alone is changed here, so the new colour can appear only if the change reaches the
    // label.
    images.Clear();
    images.Add(filled(clLime).get());
    EXPECT_TRUE(ProcessUntil([&] { return shown(RGB(0, 255, 0)) == 256; }, 100));
    EXPECT_EQ(shown(RGB(255, 0, 0)), 0);

    TImageList other(16, 16);
    other.Add(filled(clBlue).get());
    label->SetImages(&other);
    EXPECT_EQ(label->ImageChangeLink()->Sender(), &other);
    ASSERT_TRUE(ProcessUntil([&] { return shown(RGB(0, 0, 255)) == 256; }, 100));
    images.Clear();  // the old list is no longer linked
    other.Clear();
    other.Add(filled(clRed).get());
    EXPECT_TRUE(ProcessUntil([&] { return shown(RGB(255, 0, 0)) == 256; }, 100));
    // Both lists are locals and go away before the fixture's form and label, so the link is cut
    // first.
    label->SetImages(nullptr);
    EXPECT_EQ(label->ImageChangeLink()->Sender(), nullptr);
    form->Hide();
}

// Named pictures come from the label's container, addresses through its own cache.
TEST_F(LabelRig, PicturesByNameAndByAddress)
{
    auto green = [](COLORREF c) { return c == RGB(0, 255, 0); };
    auto red = [](COLORREF c) { return c == RGB(255, 0, 0); };
    auto* container = new TPictureContainer(form.get());
    TPictureItem* item = container->Items()->Add();
    // The name differs in letter case from the tag below, so finding it shows that case is
    // ignored.
    item->Name = "Logo";
    std::istringstream bytes(testimages::MakeBmp(12, 8, 0x00FF00));
    item->Picture()->LoadFromStream(bytes);
    label->SetPictureContainer(container);
    SetText("<IMG src=\"LOGO\">");
    Ink ink = Find(*Paint(), Rect(0, 0, 250, 60), green);
    ASSERT_TRUE(ink.Any());
    // The painted size equals the picture's own 12 by 8, so it is drawn unscaled.
    EXPECT_EQ(ink.right - ink.left, 12);
    EXPECT_EQ(ink.bottom - ink.top, 8);

    RegisterResource(HInstance(), RT_RCDATA, "LABELPIC", testimages::MakeBmp(5, 4, 0x0000FF));
    // One picture comes from a resource and one from the container, in red and green, so each
    // source can be told apart in the paint.
    SetText("<IMG src=\"res://labelpic\"><IMG src=\"logo\">");
    auto b = Paint();
    EXPECT_TRUE(Find(*b, Rect(0, 0, 250, 60), red).Any());
    EXPECT_TRUE(Find(*b, Rect(0, 0, 250, 60), green).Any());

    // A freed container is forgotten; its pictures then draw nothing.
    delete container;
    EXPECT_EQ(label->PictureContainer(), nullptr);
    b = Paint();
    EXPECT_FALSE(Find(*b, Rect(0, 0, 250, 60), green).Any());
    // The resource picture does not depend on the container and must still be drawn.
    EXPECT_TRUE(Find(*b, Rect(0, 0, 250, 60), red).Any());
    // Taken out again so that the resource does not stay behind for later tests.
    UnregisterResource(HInstance(), RT_RCDATA, "LABELPIC");
}

// Takes over the label's constructors and makes PictureCache public, so the test can fill and
// count the cache directly.
struct CacheLabel : THtmlLabel {
    using THtmlLabel::THtmlLabel;
    using THtmlLabel::PictureCache;
};

TEST_F(LabelRig, TextChangeEmptiesThePictureCache)
{
    CacheLabel l(nullptr);
    l.PictureCache()->AddPicture();
    l.PictureCache()->AddPicture();
    // Both ways of changing the text are tried, editing the lines in place here and assigning a
    // list below. Each must empty the cache.
    l.HTMLText()->Add("x");
    EXPECT_EQ(l.PictureCache()->Count(), 0);
    l.PictureCache()->AddPicture();
    base::TStringList list;
    list.Add("y");
    l.SetHTMLText(&list);
    EXPECT_EQ(l.PictureCache()->Count(), 0);
    l.PictureCache()->AddPicture();  // freed with the label
}

// As the about window sets it up: an address without "://" and no handler does nothing.
TEST_F(LabelRig, AboutWindowAnchorWithoutHandler)
{
    SetText("<A href=\"www.korvelo.example\">www.korvelo.example</A>");
    int downs = 0;
    label->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++downs; };
    auto ink = Find(*Paint(), Rect(0, 0, 250, 60), Bluish);
    ASSERT_TRUE(ink.Any());
    EXPECT_NO_THROW(Click(ink.left + 2, ink.bottom - 1));
    // The press still reaches the ordinary mouse handler although the address leads nowhere.
    EXPECT_EQ(downs, 1);
    EXPECT_TRUE(shell.empty());
}

TEST_F(LabelRig, PrintsOnAnotherCanvas)
{
    SetText("<A href=\"p\">Printed</A>");
    // Set to green so that blue pixels on the page cannot come from this property.
    label->SetURLColor(TColor(RGB(0, 160, 0)));
    TBitmap page(200, 50);
    page.Canvas()->Brush().SetColor(clWhite);
    page.Canvas()->FillRect(Rect(0, 0, 200, 50));
    // The page canvas has its own font, so it is given the label's before printing.
    page.Canvas()->Font().Assign(*label->Font());
    label->HTMLPrint(page.Canvas(), Rect(0, 0, 200, 50));
    bool blue = false;
    for (int y = 0; y < 50 && !blue; ++y)
        for (int x = 0; x < 200 && !blue; ++x) blue = Bluish(COLORREF(page.Canvas()->Pixel(x, y)));
    EXPECT_TRUE(blue);  // printing uses blue links whatever URLColor says
}

}  // namespace
