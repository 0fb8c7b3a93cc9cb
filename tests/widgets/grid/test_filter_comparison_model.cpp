// The filter's ">" and "<" comparisons against a model written from the rule: a number and a
// non-number (or a date and a non-date) compare as texts. A table of pairs, then random
// patterns and texts of digits, dates, signs and letters; KORVELO_FILTER_PAIRS=n tries n pairs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "FilterComparisonModel.h"
#include "base/StrUtils.h"
#include "widgets/grid/ExUtil.h"

using namespace grid;

using filtermodel::UsSeparators;

TEST(FilterComparison, ANumberAndANonNumberCompareAsTexts)
{
    const UsSeparators seps;
    struct Case {
        const char *pattern, *text;
        bool match;
    } cases[] = {
        {">5", "$5", false},         {">5", "-", false},          {">5", "#1", false},
        {">5", "(7)", false},        {">5", "!", false},          {">5", "a", true},
        {">5", "6", true},           {">5", "10", true},          {"<5", "10", false},
        {"<1/1/2005", "3", false},   {">1/1/2005", "12", true},   {">1/1/2005", "1/2/2005", true},
        {"<1/1/2005", "12/31/2004", true}, {">1/1/2005", "0", false}, {"<abc", "5", true},
        {">=5", "5.0", true},        {"<=5", "5,0", false},       {">-1", "-0.5", true},
        {"<-1", "-", true},         {">1,000", "999", false},    {"<1,000", "1000.5", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Matches(c.pattern, c.text), c.match) << c.pattern << " / " << c.text;
        EXPECT_EQ(MatchStrEx(c.pattern, c.text, true), c.match) << c.pattern << " / " << c.text;
    }
}

// Random operators, operands and texts against the model. Texts and operands hold no
// character the wildcards read and neither "<" nor ">", so a failed comparison fails the term.
TEST(FilterComparison, RandomPairsMatchTheModel)
{
    const UsSeparators seps;
    const char* env = std::getenv("KORVELO_FILTER_PAIRS");
    const long pairs = env ? std::atol(env) : 20000;
    std::mt19937 rng(5215);
    auto pick = [&](std::size_t n) { return std::size_t(rng() % n); };
    static const char* const pieces[] = {"0", "1", "2", "5", "9", "12", "31", "2005", "1999", "-", "+", ".",
                                         ",", "/", "$", "#", "(", ")", "a", "B", "e", "E", "x", "%", "'"};
    auto text = [&]() {
        std::string s;
        switch (pick(4)) {
        case 0:  // a date, or nearly
            s = std::to_string(pick(14)) + "/" + std::to_string(pick(33)) + "/" + std::to_string(pick(3000));
            break;
        case 1:  // a number, or nearly
            s = (pick(3) == 0 ? "-" : "") + std::to_string(pick(2000)) + (pick(2) ? "." + std::to_string(pick(100)) : "");
            break;
        default:
            for (std::size_t n = pick(5); n > 0; --n) s += pieces[pick(std::size(pieces))];
        }
        if (pick(6) == 0) s.insert(pick(s.size() + 1), pieces[pick(std::size(pieces))]);
        return s;
    };
    static const char* const ops[] = {">", ">=", "<", "<="};
    long mixed = 0;
    for (long i = 0; i < pairs; ++i) {
        const std::string op = ops[pick(4)], operand = text(), t = text();
        if (operand.empty()) continue;  // the operand would be read from nothing
        const std::string pattern = op + operand;
        const int order = filtermodel::Compare(t, operand);
        const bool want = op[0] == '>' ? order > 0 || (op.size() == 2 && order == 0)
                                       : order < 0 || (op.size() == 2 && order == 0);
        mixed += filtermodel::Manner(t, operand) == 3;
        ASSERT_EQ(Matches(pattern, t), want) << "'" << pattern << "' / '" << t << "', pair " << i;
    }
    EXPECT_GT(mixed, pairs / 4);
}
