// A unit edit's unit space at the ends of int paints without overflowing its sums (the
// undefined-behaviour sanitizer shows a sum that does).
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "platform/TestRig.h"
#include "platform/forms/Forms.h"
#include "widgets/edit/ExEdBtn.h"

using namespace platform;

TEST(UnitSpaceExtremes, UnitSpaceAtTheEndsOfIntPaints)
{
    EnsurePlatform();
    for (int space : {INT_MIN, -1, 0, 30, INT_MAX}) {
        std::unique_ptr<TForm> form(new TForm(nullptr));
        form->SetBounds(0, 0, 200, 60);
        auto* e = new edit::TUnitExEditBtn(form.get());
        e->SetParent(form.get());
        e->SetBounds(0, 0, 150, 22);
        e->SetUnitID("m");
        e->SetUnitSize(space);
        EXPECT_NE(PaintToBitmap(form.get()), nullptr) << space;
    }
}
