// The grid's zoom and error underlining at the ends of int: refused or drawn without
// overflowing their sums (the undefined-behaviour sanitizer shows a sum that does).
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "platform/TestRig.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/Graphics.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/GridDraw.h"

using namespace platform;

TEST(GridSumsAtExtremes, AZoomByTheEndsOfIntChangesNothing)
{
    EnsurePlatform();
    std::unique_ptr<TForm> form(new TForm(nullptr));
    form->SetBounds(0, 0, 300, 200);
    auto* g = new grid::TExStringGrid(form.get());
    g->SetParent(form.get());
    g->SetBounds(0, 0, 280, 180);
    const int w = g->ColWidths(1);
    // Zoom takes a change, not a target, so the current offset is subtracted to land on start
    // exactly. Both signs are needed: 3 + INT_MAX passes the top of int and -3 + INT_MIN the
    // bottom. The other two pairs fit in an int, yet must be refused as well.
    for (int start : {3, -3}) {
        g->Zoom(start - g->ZoomOffset());
        ASSERT_EQ(g->ZoomOffset(), start);
        for (int delta : {INT_MAX, INT_MIN}) {
            g->Zoom(delta);
            EXPECT_EQ(g->ZoomOffset(), start) << delta;
            EXPECT_EQ(g->ColWidths(1), w + start) << delta;
        }
    }
}

TEST(GridSumsAtExtremes, ErrorLinesAtTheEndsOfIntDraw)
{
    EnsurePlatform();
    TBitmap bmp(100, 20);
    const TRect r{0, 0, 100, 20};
    // The end of the underlined range is start plus length: 0 + INT_MAX just fits, while 2 +
    // INT_MAX and INT_MAX + 1 do not.
    for (int start : {0, 2, INT_MAX})
        for (int length : {1, INT_MAX}) grid::DrawErrorLines(nullptr, *bmp.Canvas(), "draught", r, 0, start, length);
    grid::DrawErrorLines(nullptr, *bmp.Canvas(), "draught", r, 0, INT_MIN, INT_MIN);
    // No pixels are compared; the test passes once the calls return.
    SUCCEED();
}
