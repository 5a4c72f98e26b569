/*
 * Converts text between GBK and Big5 and tells whether the locale is zh_HK. Both conversions cut
 * the input to its length, try the whole text, and fall back to single characters when that fails.
 * The locale answer is worked out once and kept, but an override takes precedence over it.
 */
#include "util/ChineseText.h"

#include "common/Convert.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

std::string textOf(const char* text, int length)
{
    // A negative length means the whole text; a larger one is an upper limit, since strlen still
    // ends the text at its terminator.
    return length < 0 ? std::string(text)
                      : std::string(text, std::strlen(text) < size_t(length) ? std::strlen(text)
                                                                             : size_t(length));
}

// Byte length of the character at text[i] in a GB18030 (GBK) or Big5 text.
size_t characterLength(const std::string& text, size_t i)
{
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    // A lead byte at the very end counts as one byte, so the caller's index cannot pass the end.
    if (lead < 0x81 || lead == 0xFF || i + 1 >= text.size())
        return 1;
    const unsigned char second = static_cast<unsigned char>(text[i + 1]);
    // Only GB18030's four-byte form has a digit as second byte; trail bytes of GBK and Big5 start
    // at 0x40.
    if (second >= 0x30 && second <= 0x39 && i + 3 < text.size())
        return 4;
    return 2;
}

// Converts character by character when the whole text does not convert, so one character
// the target cannot hold costs that character only ("?"), as the system's conversion does.
template <typename Whole> std::string convertKeepingRest(const std::string& text, Whole convert)
{
    std::string out;
    if (convert(text, out))
        return out;
    // Drops whatever the failed attempt left behind.
    out.clear();
    for (size_t i = 0; i < text.size();) {
        const size_t n = characterLength(text, i);
        std::string piece;
        if (convert(text.substr(i, n), piece))
            out += piece;
        else
            out += '?';
        i += n;
    }
    return out;
}

std::optional<bool>& overrideValue()
{
    static std::optional<bool> value;
    return value;
}

bool askSystem()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // The first variable that is set and not empty decides: LC_ALL=C gives false even with
        // LANG=zh_HK. The prefix test also accepts "zh_HK.UTF-8".
        if (value && *value)
            return std::strncmp(value, "zh_HK", 5) == 0;
    }
    return false;
}

} // namespace

void GbkToBig5(const char* text, std::string& out, int length)
{
    // For null, empty or zero-length input, out keeps its former content.
    if (!text || !*text || length == 0)
        return;
    out = convertKeepingRest(textOf(text, length), [](const std::string& in, std::string& big5) {
        return Convert::gbk_2_big5(in, big5);
    });
}

void Big5ToGbk(const char* text, std::string& out, int length)
{
    if (!text || !*text || length == 0)
        return;
    out = convertKeepingRest(textOf(text, length), [](const std::string& in, std::string& gbk) {
        return Convert::big5_2_gbk(in, gbk, true);
    });
}

bool IsTraditionalChineseSystem()
{
    // Checked ahead of the kept answer, so an override works at any time, and clearing it brings
    // the system's answer back.
    if (overrideValue())
        return *overrideValue();
    static const bool answer = askSystem();
    return answer;
}

namespace util {
void overrideTraditionalChineseSystem(std::optional<bool> value)
{
    overrideValue() = value;
}
} // namespace util
