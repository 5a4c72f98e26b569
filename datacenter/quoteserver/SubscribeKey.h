// The key of a server-side subscription: many subscribers of one code and data type share it.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace feedstore {

struct SubscribeMessageEx {
    char code[10] = {};               // code key, zero-terminated, at most 9 characters
    uint16_t dataType = 0;            // 0..3 table quotes, 4 time-share, 5 deal ticks, 6..15 and 19
                                      // K-lines, 16 after hours, 17 short term, 18 call auction
    int32_t serverSubscriptionId = 0; // request id of the subscription and of its pushes
    int32_t exRightsMode = 0;

    SubscribeMessageEx() = default;
    SubscribeMessageEx(const std::string& key, uint16_t type, int32_t exRights = 0)
        : dataType(type), exRightsMode(exRights)
    {
        std::memcpy(code, key.data(), key.size() < 9 ? key.size() : 9);
    }

    std::string codeText() const { return std::string(code, strnlen(code, 9)); }
    // The code followed by the data type in decimal: "600000.SH12".
    std::string orderText() const { return codeText() + std::to_string(dataType); }
    // The order text into 16 bytes; its length.
    size_t writeOrderText(char* text) const
    {
        const size_t length = strnlen(code, 9);
        std::memcpy(text, code, length);
        return static_cast<size_t>(std::to_chars(text + length, text + 16, dataType).ptr - text);
    }

    // Byte order of the order texts, then the ex-rights mode; the subscription id plays no part.
    friend bool operator<(const SubscribeMessageEx& left, const SubscribeMessageEx& right)
    {
        // The order texts written on the stack: a push looks its subscription up per record.
        char leftText[16], rightText[16];
        const int byText =
            std::string_view(leftText, left.writeOrderText(leftText))
                .compare(std::string_view(rightText, right.writeOrderText(rightText)));
        if (byText != 0)
            return byText < 0;
        return left.exRightsMode < right.exRightsMode;
    }
};

} // namespace feedstore
