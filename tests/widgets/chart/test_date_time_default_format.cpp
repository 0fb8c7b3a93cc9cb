// The date-time format a chart picks for a step: the short date beyond one day, else the
// short time.
#include <gtest/gtest.h>

#include "base/DateTime.h"
#include "widgets/chart/ChartProcs.h"

TEST(ChartDateTimeDefaultFormat, ShortDateBeyondADayElseShortTime)
{
    struct Case {
        double step;
        bool date;
    } cases[] = {{1.0 / 86400, false}, {1.0 / 24, false}, {0.5, false}, {1, false},
                 {1.0000001, true},    {2, true},         {365, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        EXPECT_EQ(chart::DateTimeDefaultFormat(c.step), c.date ? base::ShortDateFormat() : base::ShortTimeFormat());
    }
}
