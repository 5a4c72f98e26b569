// common::Result: the answer of a data request across module boundaries.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace common {

// GBK text of the success message "成功".
inline const char* successMessage() { return "成功"; }

struct Result {
    bool success = false;
    std::string message;
    int32_t code = 0;

    Result() = default;
    Result(bool ok, std::string text, int32_t number = 0)
        : success(ok), message(std::move(text)), code(number) {}

    static Result ok() { return Result(true, successMessage()); }
    static Result ok(std::string text) { return Result(true, std::move(text)); }
    static Result fail(std::string text, int32_t number = 0)
    {
        return Result(false, std::move(text), number);
    }

    explicit operator bool() const { return success; }
};

} // namespace common
