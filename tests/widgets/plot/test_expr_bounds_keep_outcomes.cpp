// The compiler's own bounds on depth and work never change an outcome: deep brackets around
// a variable compile, and a sum or difference that ends in its operator is the syntax error
// of a trailing operator, however long.
#include <gtest/gtest.h>

#include <string>

#include "widgets/plot/ExprParser10.h"

using namespace plot;

namespace {

std::string Repeat(const std::string& s, int n)
{
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
}

std::string Outcome(TExprParser& p, const std::string& text)
{
    std::string message = "compiled";
    p.OnParserError = [&](TCustomExprParser&, const base::Exception& e) { message = e.Message(); };
    p.ParseExpression(text);
    p.OnParserError = nullptr;
    return message;
}

}  // namespace

TEST(ExprBoundsKeepOutcomes, DeepBracketsAroundXCompile)
{
    for (int pairs : {20, 201}) {
        TExprParser p;
        p.SetX(2.5);
        const std::string text = Repeat("(", pairs) + "X" + Repeat(")", pairs);
        EXPECT_EQ(Outcome(p, text), "compiled") << pairs << " pairs";
        EXPECT_EQ(p.Value(), 2.5) << pairs << " pairs";
        EXPECT_FALSE(p.CalcError()) << pairs << " pairs";
    }
}

TEST(ExprBoundsKeepOutcomes, ATrailingOperatorIsASyntaxErrorAtAnyLength)
{
    const struct {
        const char* op;
        int terms;
    } cases[] = {{"+", 1}, {"+", 3}, {"+", 30}, {"+", 402}, {"-", 1}, {"-", 3}, {"-", 12}, {"-", 1414}};
    for (const auto& c : cases) {
        TExprParser p;
        const std::string term = std::string("X") + c.op;
        const std::string text = Repeat(term, c.terms);
        // The last split tried leaves the terms before the last, and the last with its operator.
        const std::string left = text.substr(0, text.size() - 3);
        const std::string expected =
            c.terms == 1 ? "Error parsing expression:\r" + text : "Error parsing expression:\r" + left + "\r" + term;
        EXPECT_EQ(Outcome(p, text), expected) << c.terms << " terms of X" << c.op;
    }
}
