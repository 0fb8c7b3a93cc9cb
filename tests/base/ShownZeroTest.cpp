// Numbers written for a person never show a signed zero.
#include <gtest/gtest.h>

#include <string>

#include "base/StrUtils.h"

// The sign is chosen after rounding, not from the value: at three decimals -0.0004 becomes zero
// and loses its minus, while -0.0006 becomes -0.001 and keeps it.
TEST(ShownZero, FormattedValuesThatRoundToZeroHaveNoSign)
{
    struct Case {
        const char* format;
        double value;
        std::string shown;
    } cases[] = {
        {"0.000", -0.0, "0.000"},   {"0.000", -1e-17, "0.000"}, {"0.000", -0.0004, "0.000"},
        {"0.000", -0.0006, "-0.001"}, {"0.00", -0.004, "0.00"},  {"0", -0.4, "0"},
        {"0.0000", -1e-9, "0.0000"}, {"0.000", -2.5, "-2.500"},
    };
    for (const Case& c : cases) EXPECT_EQ(base::FormatFloat(c.format, c.value), c.shown) << c.format << " " << c.value;
    // The calls that take no picture follow the same rule.
    EXPECT_EQ(base::FloatToStr(-0.0), "0");
    EXPECT_EQ(base::FloatToStrFixed(-1e-12, 3), "0.000");
}
