// Result: a failure always carries its reason, and nothing turns a bool into a Result or a
// Result into a bool behind the caller's back.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "base/Result.h"

namespace {

using base::Result;

// `return false;` and `Result r = ok;` do not compile: a failure is made with its reason.
static_assert(!std::is_convertible_v<bool, Result>);
static_assert(!std::is_constructible_v<Result, bool>);
// `bool ok = f();` does not compile either; a test of the outcome (`if (r)`, `!r`) does.
static_assert(!std::is_convertible_v<Result, bool>);
static_assert(std::is_constructible_v<bool, Result>);

TEST(Result, SuccessHasNoReasonAndFailureKeepsItsReason)
{
    const Result ok = Result::Success();
    EXPECT_TRUE(ok);
    EXPECT_TRUE(ok.Ok());
    EXPECT_EQ(ok.Reason(), "");
    const Result failed = Result::Failure("The density 0 is not above 0");
    EXPECT_FALSE(failed);
    EXPECT_FALSE(failed.Ok());
    EXPECT_EQ(failed.Reason(), "The density 0 is not above 0");
    // A copy keeps both.
    const Result copy = failed;
    EXPECT_FALSE(copy);
    EXPECT_EQ(copy.Reason(), failed.Reason());
    EXPECT_TRUE(Result());
}

}  // namespace
