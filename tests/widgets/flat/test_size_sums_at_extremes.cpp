// Sizes and settings at the ends of int paint and lay out without overflowing their sums
// (the undefined-behaviour sanitizer shows a sum that does), and the HSL scale's top at 1.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>

#include "platform/TestRig.h"
#include "platform/forms/Forms.h"
#include "widgets/flat/FlatColorComboBox.h"
#include "widgets/flat/FlatListBox.h"
#include "widgets/flat/FlatUtils.h"
#include "widgets/flat/HslUtils.h"
#include "widgets/flat/SelectorPanel.h"
#include "widgets/flat/TableSelector.h"

using namespace platform;

// Each case builds one control on a fresh form and paints it. The only check is that a bitmap
// comes back, and no pixels are compared.
TEST(FlatSizeSumsAtExtremes, ExtremeSizesPaint)
{
    EnsurePlatform();
    const struct {
        const char* name;
        std::function<void(TForm*)> make;
    } cases[] = {
        {"list box, ItemHeight INT_MAX",
         [](TForm* f) {
             auto* l = new flat::TFlatListBox(f);
             l->SetParent(f);
             l->SetBounds(0, 0, 120, 100);
             l->Items().Add("Hull");
             // With a second item, row positions matter: row 1 would start at 1 * INT_MAX, and
             // adding another row height to that no longer fits in an int.
             l->Items().Add("Keel");
             l->SetItemHeight(INT_MAX);
         }},
        {"colour combo box, BoxWidth INT_MAX",
         [](TForm* f) {
             auto* c = new flat::TFlatColorComboBox(f);
             c->SetParent(f);
             c->SetBounds(0, 0, 120, 22);
             c->SetBoxWidth(INT_MAX);
         }},
        {"table picker, CellSize INT_MAX in a 34 x 30 panel",
         [](TForm* f) {
             auto* p = new flat::TExTableSelectorPanel(f);
             p->SetParent(f);
             p->CellSize = INT_MAX;
             p->SetBounds(0, 0, 34, 30);
         }},
        {"selector panel 0 px wide, MinButtonWidth INT_MAX",
         [](TForm* f) {
             auto* p = new flat::TExSelectorPanel(f);
             p->SetParent(f);
             p->SetBounds(0, 0, 0, 40);
             p->MinButtonWidth = INT_MAX;
             // Called directly so that the width sum and the layout run with the huge minimum,
             // whatever painting does for a panel 0 px wide. The returned width is not checked.
             p->GetMaxWidth();
             p->SetItemsPosition();
         }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        std::unique_ptr<TForm> form(new TForm(nullptr));
        form->SetBounds(0, 0, 200, 150);
        k.make(form.get());
        EXPECT_NE(PaintToBitmap(form.get()), nullptr);
    }
}

TEST(FlatSizeSumsAtExtremes, FramesAndShadesAtTheEndsOfInt)
{
    EnsurePlatform();
    TBitmap bmp(50, 50);
    // The width here is 40 - INT_MIN, which is 2^31 + 40 and too big for an int. In the next call
    // the width fits, but one step past the right or bottom edge does not.
    flat::Frame3DBorder(bmp.Canvas(), TRect{INT_MIN, INT_MIN, 40, 40}, clWhite, clGray, 1);
    flat::Frame3DBorder(bmp.Canvas(), TRect{10, 10, INT_MAX, INT_MAX}, clWhite, clGray, 1);
    // Lightening and darkening by the most there is reach white and black.
    EXPECT_EQ(ColorToRGB(flat::CalcAdvancedColor(TColor(0x808080), clNone, INT_MAX, flat::lighten)), 0xFFFFFFu);
    EXPECT_EQ(ColorToRGB(flat::CalcAdvancedColor(TColor(0x808080), clNone, INT_MAX, flat::darken)), 0u);
    // A negative amount turns darkening into lightening, hence white. INT_MIN is the hard case
    // because -INT_MIN does not fit in an int.
    EXPECT_EQ(ColorToRGB(flat::CalcAdvancedColor(TColor(0x808080), clNone, INT_MIN, flat::darken)), 0xFFFFFFu);
}

TEST(FlatSizeSumsAtExtremes, AnHslScaleOfOneStep)
{
    // HSLRange is shared by the conversions below, so it is put back at the end. The EXPECT checks
    // let the test run on to that line after a mismatch.
    const int keep = flat::HSLRange;
    flat::HSLRange = 1;
    EXPECT_EQ(ColorToRGB(flat::HSLRangeToRGB(0, 0, 0)), 0u);
    EXPECT_EQ(ColorToRGB(flat::HSLRangeToRGB(0, 0, 1)), 0xFFFFFFu);
    // At full lightness the saturation makes no difference, so this is white too.
    EXPECT_EQ(ColorToRGB(flat::HSLRangeToRGB(0, 1, 1)), 0xFFFFFFu);
    // -1 lies outside the 0 to 1 scale, so an output left unwritten cannot pass for a result.
    int h = -1, s = -1, l = -1;
    flat::RGBtoHSLRange(clWhite, h, s, l);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(l, 1);
    flat::RGBtoHSLRange(clBlack, h, s, l);
    EXPECT_EQ(l, 0);
    flat::HSLRange = keep;
}
