// Result: a failure always carries its reason, and nothing turns a bool into a Result or a
// Result into a bool behind the caller's back.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>

#include "base/Exception.h"
#include "base/Result.h"

namespace {

using Result = base::Result<>;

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

enum class Refusal { None, TooSmall, TooLarge };

// A valued result converts from neither bool nor its value's failure, and gives its value.
static_assert(!std::is_constructible_v<base::Result<int>, bool>);
static_assert(!std::is_convertible_v<base::Result<double>, bool>);
static_assert(std::is_constructible_v<base::Result<std::string>, const char*>);

TEST(Result, AValueOrAFailureWithItsKind)
{
    using Size = base::Result<int, Refusal>;
    auto check = [](int n) -> Size {
        if (n < 1) return Size::Failure(Refusal::TooSmall, "The size " + std::to_string(n) + " is below 1");
        if (n > 9) return Size::Failure(Refusal::TooLarge, "The size " + std::to_string(n) + " is above 9");
        return n * 2;
    };
    struct Case {
        int n;
        bool ok;
        int value;
        Refusal kind;
        const char* reason;
    } cases[] = {
        {4, true, 8, Refusal::None, ""},
        {0, false, 0, Refusal::TooSmall, "The size 0 is below 1"},
        {12, false, 0, Refusal::TooLarge, "The size 12 is above 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        const Size r = check(c.n);
        EXPECT_EQ(r.Ok(), c.ok);
        EXPECT_EQ(r.FailureKind(), c.kind);
        EXPECT_EQ(r.Reason(), c.reason);
        if (r) {
            EXPECT_EQ(*r, c.value);
        }
    }
    // A failure passes on to a result of another value with its kind and reason.
    const Size refused = check(0);
    const base::Result<void, Refusal> passed = refused.Err();
    EXPECT_FALSE(passed);
    EXPECT_EQ(passed.FailureKind(), Refusal::TooSmall);
    EXPECT_EQ(passed.Reason(), refused.Reason());
}

// The value of a failure is not there to take: asking for it throws instead of giving garbage.
TEST(Result, AFailureHasNoValueToTake)
{
    const base::Result<int> failed = base::Result<int>::Failure("no number");
    EXPECT_THROW((void)*failed, std::bad_variant_access);
    // A value that can only move is handed over whole.
    base::Result<std::unique_ptr<int>> made = std::make_unique<int>(7);
    ASSERT_TRUE(made);
    std::unique_ptr<int> taken = *std::move(made);
    EXPECT_EQ(*taken, 7);
}

// The first handler of a thrown failure turns it into a Result with the exception's message;
// work that ends normally is a success, and what is not of the family goes on up.
TEST(Result, AttemptTurnsAThrownFailureIntoAFailureWithItsMessage)
{
    struct Case {
        const char* name;
        void (*work)();
        bool ok;
        std::string reason;
    } cases[] = {
        {"nothing thrown", [] {}, true, ""},
        {"file error", [] { throw base::EInOutError("Cannot create file \"/x/y.bmp\". No such file or directory"); },
         false, "Cannot create file \"/x/y.bmp\". No such file or directory"},
        {"conversion error", [] { throw base::EConvertError("'1,5' is not a valid floating point value"); }, false,
         "'1,5' is not a valid floating point value"},
        {"derived class", [] { throw base::EDivByZero("Division by zero"); }, false, "Division by zero"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = base::Attempt(c.work);
        EXPECT_EQ(r.Ok(), c.ok);
        EXPECT_EQ(r.Reason(), c.reason);
    }
    // Only the family asked for is caught.
    const Result io = base::Attempt<base::EInOutError>([] { throw base::EInOutError("disk full"); });
    EXPECT_EQ(io.Reason(), "disk full");
    EXPECT_THROW((void)base::Attempt<base::EInOutError>([] { throw base::EConvertError("bad"); }), base::EConvertError);
    EXPECT_THROW((void)base::Attempt([] { throw std::logic_error("a fault"); }), std::logic_error);
}

}  // namespace

namespace {

enum class Why { None, Short, Bad };

base::Result<int, Why> Parse(int v)
{
    if (v < 0) return base::Result<int, Why>::Failure(Why::Bad, "negative: " + std::to_string(v));
    return v;
}

// Hands on Parse's failure; counts the steps it got past.
base::Result<int, Why> Doubled(int v, int& steps)
{
    const auto parsed = Parse(v);
    BASE_TRY(parsed);
    ++steps;
    BASE_TRY(Parse(v - 10));
    ++steps;
    return 2 * *parsed;
}

}  // namespace

// BASE_TRY hands a failure on with its kind and reason unchanged, and goes on after a success.
TEST(Result, TryHandsTheFailureOnUnchanged)
{
    struct Case {
        int v;
        bool ok;
        int steps;
        const char* reason;
    };
    const Case cases[] = {{12, true, 2, ""}, {-1, false, 0, "negative: -1"}, {3, false, 1, "negative: -7"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        int steps = 0;
        const auto r = Doubled(c.v, steps);
        EXPECT_EQ(r.Ok(), c.ok);
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(r.Reason(), c.reason);
        EXPECT_EQ(r.FailureKind(), c.ok ? Why::None : Why::Bad);
        if (c.ok) {
            EXPECT_EQ(*r, 2 * c.v);
        }
    }
}

namespace {

// The same steps with the values handed on in one line each: one into a declaration,
// one into a field, one that can only be moved.
struct Sum {
    int first = 0;
    std::unique_ptr<int> second;
};

base::Result<std::unique_ptr<int>, Why> Boxed(int v)
{
    BASE_TRY_ASSIGN(const int parsed, Parse(v));
    return std::make_unique<int>(parsed);
}

base::Result<int, Why> Added(int v, int& steps)
{
    Sum sum;
    BASE_TRY_ASSIGN(const int parsed, Parse(v));
    ++steps;
    BASE_TRY_ASSIGN(sum.first, Parse(v - 10));
    ++steps;
    BASE_TRY_ASSIGN(sum.second, Boxed(parsed));
    return sum.first + *sum.second;
}

}  // namespace

// BASE_TRY_ASSIGN hands the failure on as BASE_TRY does, and the value on into its target.
TEST(Result, TryAssignHandsOnTheValueOrTheFailure)
{
    struct Case {
        int v;
        bool ok;
        int steps;
        const char* reason;
        int sum;
    };
    const Case cases[] = {{12, true, 2, "", 14}, {-1, false, 0, "negative: -1", 0}, {3, false, 1, "negative: -7", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        int steps = 0;
        const auto r = Added(c.v, steps);
        EXPECT_EQ(r.Ok(), c.ok);
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(r.Reason(), c.reason);
        EXPECT_EQ(r.FailureKind(), c.ok ? Why::None : Why::Bad);
        if (c.ok) {
            EXPECT_EQ(*r, c.sum);
        }
    }
}
