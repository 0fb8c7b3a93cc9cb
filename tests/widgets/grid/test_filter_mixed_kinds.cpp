// A comparison between a number and a text that is no number, or a date and a text that
// is no date, compares the two as texts, byte by byte.
#include <gtest/gtest.h>

#include "FilterComparisonModel.h"
#include "base/DateTime.h"
#include "base/StrUtils.h"
#include "widgets/grid/ExUtil.h"

using namespace grid;

using filtermodel::UsSeparators;

TEST(GridFilterMixedKinds, ANumberAndANonNumberCompareAsTexts)
{
    UsSeparators seps;
    struct Case {
        String condition, text;
        bool match;
    } cases[] = {
        // '$', '-', '#', '(', '!' all stand before '5' in byte order
        {">5", "$5", false},
        {">5", "-", false},
        {">5", "#1", false},
        {">5", "(7)", false},
        {">5", "!", false},
        {"<5", "$5", true},
        {"<5", "-", true},
        {"<5", "(7)", true},
        {">5", "a", true},
        {"<5", "a", false},
        {">a", "5", false},
        {"<a", "5", true},
        {">=5", "5x", true},
        {">10", "9a", true},
        {"<10", "9a", false},
        // a date and a number: '3' after '1', '2' after '/'
        {"<1/1/2005", "3", false},
        {">1/1/2005", "3", true},
        {">1/1/2005", "12", true},
        {"<1/1/2005", "12", false},
        // both numbers, both dates: compared as such
        {">5", "10", true},
        {">1/15/2005", "2/1/2005", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchStrEx(c.condition, c.text, true), c.match) << c.condition << " / " << c.text;
}
