#pragma once
// What an operation that can fail gives its caller: success, or failure with its reason.
// Nodiscard: a caller that may ignore the outcome says so with (void). There is no
// conversion from bool, so every failure is made with Failure and carries a reason.
#include <string>
#include <utility>

namespace base {

class [[nodiscard]] Result {
public:
    Result() = default;  // success
    Result(bool) = delete;
    static Result Success() { return Result(); }
    static Result Failure(std::string reason) {
        Result r;
        r.ok_ = false;
        r.reason_ = std::move(reason);
        return r;
    }

    explicit operator bool() const { return ok_; }
    bool Ok() const { return ok_; }
    // Why it failed; empty on success.
    const std::string& Reason() const { return reason_; }

private:
    bool ok_ = true;
    std::string reason_;
};

}  // namespace base
