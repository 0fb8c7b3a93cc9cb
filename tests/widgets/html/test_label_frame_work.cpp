// The HTML label's border and bevel paint no more rings than its pixels, whatever their width.
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "platform/TestRig.h"
#include "platform/forms/Forms.h"
#include "support/DrawingBudget.h"
#include "widgets/html/HtmlLabel.h"

using namespace platform;
using html::THtmlLabel;

TEST(HtmlLabelFrameWork, BorderAndBevelWidthsCostOnlyThePixels)
{
    EnsurePlatform();
    // The widths run from ordinary through ten million to INT_MAX, where adding anything more to
    // an int overflows. The border cases keep a bevel of 1 and the bevel cases set the border to
    // 0, so a failure points at one of the two.
    const struct {
        const char* name;
        int border, bevel;
    } cases[] = {{"border 2, bevel 1", 2, 1},
                 {"border 10,000,000", 10000000, 1},
                 {"border INT_MAX", INT_MAX, 1},
                 {"bevel 10,000,000", 0, 10000000},
                 {"bevel INT_MAX", 0, INT_MAX}};
    for (const auto& k : cases) {
        std::unique_ptr<TForm> form(new TForm(nullptr));
        form->SetBounds(0, 0, 320, 160);
        auto* label = new THtmlLabel(form.get());
        label->SetParent(form.get());
        label->SetBounds(10, 10, 250, 60);
        label->HTMLText()->Add("Hull <B>offsets</B>");
        label->SetBevelOuter(bvRaised);
        label->SetBevelWidth(k.bevel);
        label->SetBorderWidth(k.border);
        // The limit is 4 * 310 + 200 = 1440 calls, in proportion to the label's 250 by 60 size.
        // One call per unit of a ten-million width would overrun it.
        testsupport::DrawingBudget budget(*label->Canvas(), 4 * (250 + 60) + 200);
        EXPECT_TRUE(budget.Within([&] { PaintToBitmap(form.get()); })) << k.name << ": " << budget.Count() << " calls";
    }
}
