#pragma once
// What an appendage or a frame is, beside where it stands in its list: a copy of an element
// (kept aside, changed on the side and put back) carries its tag; a new element, made or
// added as a copy beside the one it copies, has a tag of its own. A choice of an element
// follows it by its tag when elements come, go or move.
#include <atomic>
#include <cstdint>

namespace core {

class ElementTag {
public:
    ElementTag() noexcept : value_(Next()) {}
    // A tag no other element has.
    void Renew() noexcept { value_ = Next(); }
    friend bool operator==(ElementTag, ElementTag) = default;
    // The tag as a number, never 0: to keep it where only a number fits.
    std::uint64_t Value() const noexcept { return value_; }

private:
    static std::uint64_t Next() noexcept
    {
        static std::atomic<std::uint64_t> next{1};
        return next.fetch_add(1, std::memory_order_relaxed);
    }
    std::uint64_t value_;
};

}  // namespace core
