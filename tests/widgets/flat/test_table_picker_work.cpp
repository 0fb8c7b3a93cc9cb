// The table picker paints no more cells than its pixels hold, whatever its column and row counts.
#include <gtest/gtest.h>

#include <memory>

#include "platform/TestRig.h"
#include "platform/forms/Forms.h"
#include "support/DrawingBudget.h"
#include "widgets/flat/TableSelector.h"

using namespace platform;

// Paints the table panel at one fixed size with small and huge grids, and fails if the number of
// drawing calls exceeds a limit that depends only on the panel's area.
TEST(TablePickerWork, ColumnAndRowCountsCostOnlyThePixels)
{
    EnsurePlatform();
    const struct {
        int cols, rows;
    } cases[] = {{5, 4}, {100000, 100000}, {100000, 1}, {1, 100000}};
    for (const auto& k : cases) {
        std::unique_ptr<TForm> form(new TForm(nullptr));
        form->SetBounds(0, 0, 320, 240);
        auto* panel = new flat::TExTableSelectorPanel(form.get());
        panel->SetParent(form.get());
        panel->ColCount = k.cols;
        panel->RowCount = k.rows;
        panel->SetBounds(0, 0, 200, 150);
        // One call for every 16 pixels: 200 * 150 / 16 = 1875, far below the 100000 cells of even
        // a single long row.
        testsupport::DrawingBudget budget(*panel->Canvas(), 200 * 150 / 16);
        EXPECT_TRUE(budget.Within([&] { PaintToBitmap(panel); })) << k.cols << " x " << k.rows << ": " << budget.Count() << " calls";
    }
}
