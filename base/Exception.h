/*
 * Builds a tree of exception types over std::exception in which the base class stores the text and
 * the derived ones add only a type to catch by. A handler for EIntError also takes EDivByZero,
 * ERangeError and EIntOverflow, while one for EMathError does not.
 */
#pragma once
// The run-time library's exception family. Every class carries a message.
#include <stdexcept>
#include <string>

namespace base {

class Exception : public std::exception {
public:
    explicit Exception(std::string message = {}) : message_(std::move(message)) {}
    // The pointer leads into message_, so it is good only while this object lives and is not
    // assigned to.
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& Message() const { return message_; }

private:
    std::string message_;
};

// The inherited constructor stays explicit and keeps its default, so a derived class can be made
// with or without text.
#define KORVELO_EXCEPTION(Name, Parent)                                      \
    class Name : public Parent {                                             \
    public:                                                                  \
        using Parent::Parent;                                                \
    };

KORVELO_EXCEPTION(EAbort, Exception)
KORVELO_EXCEPTION(EConvertError, Exception)
KORVELO_EXCEPTION(EListError, Exception)
KORVELO_EXCEPTION(EStringListError, Exception)
KORVELO_EXCEPTION(EInOutError, Exception)
KORVELO_EXCEPTION(EOutOfMemory, Exception)
KORVELO_EXCEPTION(EInvalidOperation, Exception)
KORVELO_EXCEPTION(EInvalidPointer, Exception)
KORVELO_EXCEPTION(EInvalidCast, Exception)  // "Invalid class typecast"
KORVELO_EXCEPTION(EIntError, Exception)
KORVELO_EXCEPTION(EDivByZero, EIntError)
KORVELO_EXCEPTION(ERangeError, EIntError)
KORVELO_EXCEPTION(EIntOverflow, EIntError)
KORVELO_EXCEPTION(EMathError, Exception)
KORVELO_EXCEPTION(EInvalidOp, EMathError)
KORVELO_EXCEPTION(EZeroDivide, EMathError)
KORVELO_EXCEPTION(EOverflow, EMathError)
KORVELO_EXCEPTION(EUnderflow, EMathError)
KORVELO_EXCEPTION(EInvalidArgument, EMathError)

#undef KORVELO_EXCEPTION

}  // namespace base
