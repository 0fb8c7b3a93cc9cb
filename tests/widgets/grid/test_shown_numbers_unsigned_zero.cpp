// A number the grid shows is never a signed zero: a value that rounds to zero at the
// format's digits shows as zero.
#include <gtest/gtest.h>

#include <string>

#include "GridWindow.h"
#include "widgets/grid/ExGrid.h"

TEST(GridShownNumbers, AValueRoundingToZeroShowsNoSign)
{
    gridtest::GridWindow w;
    w.Open(300, 200, 3, 3);
    struct Case {
        const char* format;
        double value;
        std::string shown;
    } cases[] = {
        {"%.3f", -0.0, "0.000"},          {"%.3f", -1e-17, "0.000"},  {"%.3f", -0.0004, "0.000"},
        {"%.3f", -0.0006, "-0.001"},      {"%.3f", 0.0004, "0.000"},  {"%.2f", -0.004, "0.00"},
        {"%.0f", -0.4, "0"},              {"%.3f", -2.5, "-2.500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.value));
        w.g->FloatFormat = c.format;
        w.g->SetFloats(1, 1, c.value);
        EXPECT_EQ(w.g->Cells(1, 1), c.shown);
    }
    w.Close();
}
