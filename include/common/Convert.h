// Convert: code-page conversions of the system's GBK text.
//
// GBK is taken as code page 936 in its GB18030 superset, so every GBK byte sequence keeps its
// meaning and the few characters outside GBK still survive a round trip. Invalid or
// unconvertible input is a failure: the text-returning forms then give an empty text, the
// bool forms false, and lastError() says which byte offset failed. Nothing is replaced with
// guesses.
#pragma once

#include <string>

class Convert {
public:
    // flag 0: strict (the only mode; the argument is kept for callers that pass it).
    static std::string gbk_2_utf8(const std::string& text, int flag = 0);
    static std::string utf8_2_gbk(const std::string& text, int flag = 0);
    static bool gbk_2_utf8(const std::string& text, std::string& out);
    static bool utf8_2_gbk(const std::string& text, std::string& out);

    static std::u16string gbk_2_utf16(const std::string& text);
    static std::string utf16_2_gbk(const std::u16string& text);
    static bool gbk_2_utf16(const std::string& text, std::u16string& out);
    static bool utf16_2_gbk(const std::u16string& text, std::string& out);
    static std::u16string utf8_2_utf16(const std::string& text);
    static std::string utf16_2_utf8(const std::u16string& text);

    // GBK (simplified or traditional characters) to Big5: simplified characters are first
    // mapped to their traditional forms; a character Big5 cannot hold fails the conversion.
    static bool gbk_2_big5(const std::string& text, std::string& out);
    static std::string gbk_2_big5(const std::string& text);
    // Big5 to GBK; with toSimplified the traditional characters become simplified ones.
    static bool big5_2_gbk(const std::string& text, std::string& out, bool toSimplified = false);
    static std::string big5_2_gbk(const std::string& text, bool toSimplified = false);

    // Character mapping inside GBK text (one character for one; characters without a
    // counterpart stay as they are). False for text that is not valid GBK.
    static bool simplified_2_traditional(const std::string& text, std::string& out);
    static bool traditional_2_simplified(const std::string& text, std::string& out);
    static std::string simplified_2_traditional(const std::string& text);
    static std::string traditional_2_simplified(const std::string& text);

    // True when the text is valid GBK (GB18030) / valid UTF-8.
    static bool isGbk(const std::string& text);
    static bool isUtf8(const std::string& text);

    // Why the last conversion of this thread failed (UTF-8 text; empty after a success).
    static std::string lastError();
};
