#pragma once
// What an operation that can fail gives its caller: its value (none for Result<>), or the
// failure: the reason, a text for the user, and a kind, an enumerator of Kind that callers
// which act on which failure it was compare instead of the text.
// Nodiscard: a caller that may ignore the outcome says so with (void). There is no
// conversion from bool, so every failure is made with Failure and carries a reason.
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "base/Exception.h"

namespace base {

// The kind of a failure nobody needs to tell apart from another.
enum class Failed { Failed };

// A failure on its own, as one Result hands it on to another of the same Kind.
template <class Kind = Failed> struct Error {
    Kind kind{};
    std::string reason;
};

template <class T = void, class Kind = Failed> class [[nodiscard]] Result {
public:
    using Value = T;
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Error<Kind> error) : state_(std::in_place_index<1>, std::move(error)) {}
    template <class U>
        requires(std::is_same_v<std::remove_cvref_t<U>, bool> && !std::is_same_v<T, bool>)
    Result(U) = delete;
    static Result Failure(std::string reason) { return Error<Kind>{Kind{}, std::move(reason)}; }
    static Result Failure(Kind kind, std::string reason) { return Error<Kind>{kind, std::move(reason)}; }

    explicit operator bool() const { return Ok(); }
    bool Ok() const { return state_.index() == 0; }
    // The value; only on success.
    T& operator*() & { return std::get<0>(state_); }
    const T& operator*() const& { return std::get<0>(state_); }
    T&& operator*() && { return std::get<0>(std::move(state_)); }
    T* operator->() { return &std::get<0>(state_); }
    const T* operator->() const { return &std::get<0>(state_); }
    // Why it failed and what kind of failure it was; empty and Kind{} on success.
    const std::string& Reason() const { return Ok() ? Empty() : std::get<1>(state_).reason; }
    Kind FailureKind() const { return Ok() ? Kind{} : std::get<1>(state_).kind; }
    // The failure, to return from a caller of the same Kind; only on failure.
    Error<Kind> Err() const { return std::get<1>(state_); }

private:
    static const std::string& Empty()
    {
        static const std::string none;
        return none;
    }
    std::variant<T, Error<Kind>> state_;
};

template <class Kind> class [[nodiscard]] Result<void, Kind> {
public:
    using Value = void;
    Result() = default;  // success
    Result(Error<Kind> error) : ok_(false), error_(std::move(error)) {}
    Result(bool) = delete;
    static Result Success() { return Result(); }
    static Result Failure(std::string reason) { return Error<Kind>{Kind{}, std::move(reason)}; }
    static Result Failure(Kind kind, std::string reason) { return Error<Kind>{kind, std::move(reason)}; }

    explicit operator bool() const { return ok_; }
    bool Ok() const { return ok_; }
    // Why it failed; empty on success.
    const std::string& Reason() const { return error_.reason; }
    Kind FailureKind() const { return error_.kind; }
    Error<Kind> Err() const { return error_; }

private:
    bool ok_ = true;
    Error<Kind> error_;
};

// Hands a failure on: when result (a Result, or an expression giving one) failed, the
// enclosing function returns its failure, kind and reason; otherwise it goes on.
//     BASE_TRY(ExpectKeyword(in, "END"));
#define BASE_TRY(result)                                      \
    do {                                                       \
        if (auto&& base_try_ = (result); !base_try_)            \
            return base_try_.Err();                              \
    } while (false)

// The same for a result with a value, which goes on into target (a declaration or
// anything assignable) when it succeeded:
//     BASE_TRY_ASSIGN(const std::uint32_t count, ReadCount(in));
//     BASE_TRY_ASSIGN(a.name, ReadName(in));
// It is two statements: not the body of an if or a loop without braces.
#define BASE_TRY_ASSIGN(target, result) BASE_TRY_ASSIGN_AT(target, result, __LINE__)
#define BASE_TRY_ASSIGN_AT(target, result, line) BASE_TRY_ASSIGN_NAMED(target, result, BASE_TRY_CAT(base_try_, line))
#define BASE_TRY_CAT(a, b) BASE_TRY_CAT_(a, b)
#define BASE_TRY_CAT_(a, b) a##b
#define BASE_TRY_ASSIGN_NAMED(target, result, name)        \
    auto&& name = (result);                                  \
    if (!name) return name.Err();                            \
    target = *std::move(name)

// Runs work; an exception of the family E (the library's and the platform's failures) that it
// throws becomes the failure, with the exception's message as the reason. Used by the first
// caller that handles such an exception; anything else goes on up.
template <class E = Exception, class Work> Result<> Attempt(Work&& work)
{
    try {
        std::forward<Work>(work)();
    } catch (const E& e) {
        return Result<>::Failure(e.what());
    }
    return Result<>::Success();
}

}  // namespace base
