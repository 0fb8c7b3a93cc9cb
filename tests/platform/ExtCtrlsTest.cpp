/*
 * Checks panels, bevels, radio groups and images by the pixels they paint and the bounds and state
 * they report. The tests put controls on the fixture's form and change their properties. Where
 * pixels matter, the whole form is painted to a bitmap, so those coordinates are the form's, not
 * the control's. A bitmap shows the form as it was when painted, so a property change needs a new
 * paint before its pixels are read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/TestRig.h"
#include "tests/platform/ControlFixture.h"

using namespace platform;

namespace {

// A white form keeps bare background distinct from the button colours of bevels and the red of the
// test picture. The base SetUp goes first, since the form comes from it.
struct ExtFixture : ControlFixture {
    void SetUp() override
    {
        ControlFixture::SetUp();
        form->SetColor(clWhite);
    }
};

}  // namespace

TEST_F(ExtFixture, PanelDrawsItsBevelsAndKeepsAlignedChildrenInside)
{
    auto* panel = Add<TPanel>(10, 10, 100, 40);
    panel->SetCaption("Panel");
    auto b = PaintToBitmap(form);
    TCanvas* c = b->Canvas();
    EXPECT_EQ(c->Pixel(10, 10), Sys(clBtnHighlight));  // raised outer bevel
    // The panel covers x 10..109 and y 10..49, so this is its last pixel, on the shadow side.
    EXPECT_EQ(c->Pixel(109, 49), Sys(clBtnShadow));
    EXPECT_EQ(c->Pixel(12, 12), Sys(clBtnFace));
    panel->SetBevelOuter(bvLowered);
    panel->SetBevelInner(bvRaised);
    panel->SetBevelWidth(2);
    b = PaintToBitmap(form);
    // The canvas is fetched again because it belongs to the new bitmap.
    c = b->Canvas();
    // With width 2 the outer bevel takes pixels 10 and 11 and the inner one 12 and 13, so both
    // checks read the second ring of their bevel.
    EXPECT_EQ(c->Pixel(11, 11), Sys(clBtnShadow));
    EXPECT_EQ(c->Pixel(13, 13), Sys(clBtnHighlight));
    auto* child = Add<TPanel>(0, 0, 10, 10, panel);
    child->SetAlign(alClient);
    // Bounds are relative to the panel: outer 2 plus inner 2 leaves 4 on each side, hence 100 - 4
    // = 96 and 40 - 4 = 36.
    EXPECT_EQ(child->BoundsRect(), Rect(4, 4, 96, 36));
    panel->SetBevelInner(bvNone);
    // Dropping the inner bevel must realign the child at once, without a paint or a call on the
    // child.
    EXPECT_EQ(child->BoundsRect(), Rect(2, 2, 98, 38));
}

TEST_F(ExtFixture, BevelShapesUseTheLoweredOrRaisedColours)
{
    auto* bevel = Add<TBevel>(10, 10, 50, 30);
    // The bevel covers x 10..59 and y 10..39. Line shapes are two pixels thick: a lowered top line
    // has shadow at y 10 and highlight at y 11, so y 12 is already the form's white. A spacer
    // paints nothing.
    const struct {
        TBevelShape shape;
        TBevelStyle style;
        TPoint at;
        TColor color;
    } cases[] = {{bsBox, bsLowered, {10, 10}, clBtnShadow},      {bsBox, bsLowered, {59, 39}, clBtnHighlight},
                 {bsBox, bsRaised, {10, 10}, clBtnHighlight},    {bsTopLine, bsLowered, {30, 11}, clBtnHighlight},
                 {bsTopLine, bsLowered, {30, 12}, clWhite},      {bsBottomLine, bsLowered, {30, 38}, clBtnShadow},
                 {bsLeftLine, bsRaised, {10, 20}, clBtnHighlight}, {bsRightLine, bsLowered, {59, 20}, clBtnHighlight},
                 {bsFrame, bsLowered, {11, 11}, clBtnHighlight}, {bsSpacer, bsLowered, {10, 10}, clWhite}};
    for (const auto& k : cases) {
        bevel->SetShape(k.shape);
        bevel->SetStyle(k.style);
        auto b = PaintToBitmap(form);
        EXPECT_EQ(b->Canvas()->Pixel(k.at.X, k.at.Y), Sys(k.color)) << k.shape << " " << k.style;
    }
}

TEST_F(ExtFixture, RadioGroupMakesAButtonPerItemAndTellsTheChoice)
{
    auto* group = Add<TRadioGroup>(10, 10, 200, 100);
    group->SetCaption("Graph Clipboard");
    int clicks = 0;
    group->OnClick = [&](TObject*) { ++clicks; };
    group->Items().Add("Use bitmap clipboard format");
    group->Items().Add("Use metafile clipboard format");
    group->Items().Add("Use enhanced metafile clipboard format");
    ASSERT_EQ(group->ButtonCount(), 3);
    EXPECT_EQ(group->ItemIndex(), -1);
    // Adding items neither checks a button nor counts as a click.
    EXPECT_EQ(clicks, 0);
    group->SetItemIndex(2);
    EXPECT_TRUE(group->Buttons(2)->Checked());
    // A choice made in code raises OnClick just as the mouse click below does.
    EXPECT_EQ(clicks, 1);
    ClickAt(group->Buttons(0), 5, 5);
    EXPECT_EQ(group->ItemIndex(), 0);
    EXPECT_FALSE(group->Buttons(2)->Checked());
    EXPECT_EQ(clicks, 2);
    // Rows below the caption, one above the other; two columns side by side.
    EXPECT_GT(group->Buttons(0)->Top(), 8);
    EXPECT_GT(group->Buttons(1)->Top(), group->Buttons(0)->Top());
    group->SetColumns(2);
    // Three items in two columns fill downwards, two in the first, so item 2 starts the second
    // column.
    EXPECT_GT(group->Buttons(2)->Left(), group->Buttons(0)->Left());
    group->Items().Delete(2);
    EXPECT_EQ(group->ButtonCount(), 2);
    // An index past the end is cut to the last item, here 5 to 1.
    group->SetItemIndex(5);
    EXPECT_EQ(group->ItemIndex(), 1);
}

// The checked item taken away with others: the last one left is checked, or none.
TEST_F(ExtFixture, RadioGroupLosingItsCheckedItemChecksTheLastLeft)
{
    auto* group = Add<TRadioGroup>(10, 10, 200, 100);
    for (const char* s : {"a", "b", "c", "d"}) group->Items().Add(s);
    group->SetItemIndex(3);
    // The update block makes both deletions one change: the old index 3 is then cut to 1, the last
    // of two.
    group->Items().BeginUpdate();
    group->Items().Delete(3);
    group->Items().Delete(2);
    group->Items().EndUpdate();
    ASSERT_EQ(group->ButtonCount(), 2);
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_TRUE(group->Buttons(1)->Checked());
    EXPECT_FALSE(group->Buttons(0)->Checked());
    group->Items().Clear();
    EXPECT_EQ(group->ButtonCount(), 0);
    EXPECT_EQ(group->ItemIndex(), -1);
}

TEST_F(ExtFixture, ImagePlacesItsPicture)
{
    auto* image = Add<TImage>(10, 10, 60, 40);
    TBitmap pic(10, 10);
    pic.Canvas()->Brush().SetColor(clRed);
    pic.Canvas()->FillRect(Rect(0, 0, 10, 10));
    image->Picture()->SetGraphic(&pic);
    auto b = PaintToBitmap(form);
    EXPECT_EQ(b->Canvas()->Pixel(10, 10), clRed);
    // The 10 x 10 picture ends at pixel 19, so the form shows through here.
    EXPECT_EQ(b->Canvas()->Pixel(25, 25), clWhite);
    image->SetCenter(true);
    b = PaintToBitmap(form);
    EXPECT_EQ(b->Canvas()->Pixel(10, 10), clWhite);
    // Centred, the picture starts at 10 + (60 - 10) / 2 = 35 across and 10 + (40 - 10) / 2 = 25
    // down.
    EXPECT_EQ(b->Canvas()->Pixel(40, 30), clRed);
    image->SetStretch(true);
    b = PaintToBitmap(form);
    // Stretching wins over centring, which is still set: red reaches almost to the last pixel,
    // (69, 49).
    EXPECT_EQ(b->Canvas()->Pixel(68, 48), clRed);
    image->SetAutoSize(true);
    EXPECT_EQ(image->Width(), 10);
}

TEST_F(ExtFixture, PictureOfPanelsBevelsAndARadioGroup)
{
    form->SetColor(clBtnFace);
    auto* p1 = Add<TPanel>(10, 10, 120, 40);
    p1->SetCaption("Raised");
    auto* p2 = Add<TPanel>(140, 10, 120, 40);
    p2->SetCaption("Lowered, single");
    p2->SetBevelOuter(bvLowered);
    p2->SetBorderStyle(bsSingle);
    auto* bevel = Add<TBevel>(10, 60, 120, 30);
    bevel->SetShape(bsFrame);
    auto* line = Add<TBevel>(140, 70, 120, 4);
    line->SetShape(bsTopLine);
    auto* group = Add<TRadioGroup>(10, 100, 250, 90);
    group->SetCaption("Graph Clipboard");
    group->Items().Add("Bitmap");
    group->Items().Add("Metafile");
    group->Items().Add("Enhanced metafile");
    group->SetItemIndex(2);
    auto b = PaintToBitmap(form);
    SaveSnapshot(*b, "extctrls");
    // The top line was given no style, so its first row being shadow also checks that lowered is
    // the default.
    EXPECT_EQ(b->Canvas()->Pixel(140, 70), Sys(clBtnShadow));
}
