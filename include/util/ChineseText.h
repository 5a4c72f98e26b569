// Simplified (GBK) and Traditional (Big5) Chinese text, and the Traditional-system test.
#pragma once

#include <optional>
#include <string>

// GBK text to Traditional characters in Big5; length -1 means up to the terminating zero. A
// null or empty text leaves out unchanged. Characters that Big5 cannot hold are kept as "?"
// rather than losing the rest of the text.
void GbkToBig5(const char* text, std::string& out, int length = -1);
// Big5 text to GBK with Simplified characters; a null or empty text leaves out unchanged.
void Big5ToGbk(const char* text, std::string& out, int length = -1);

// True when the system's language is Chinese (Hong Kong SAR), language id 3076: on Linux the
// locale of the session (LC_ALL, LC_MESSAGES, LANG) naming zh_HK. Asked once per process.
bool IsTraditionalChineseSystem();

namespace util {
// Tests replace the system's answer (nullopt gives the system back).
void overrideTraditionalChineseSystem(std::optional<bool> value);
} // namespace util
