// Code-page conversion through iconv: the one place where GBK and UTF-8 meet.
// GBK is handled as GB18030, the superset that keeps every GBK sequence unchanged.
#pragma once

#include <string>

namespace platform::sys {

// Converts between two iconv code pages; false on any invalid or unconvertible input, and
// error (when given) says at which byte offset and why.
bool convertCodepage(const char* from, const char* to, const std::string& in, std::string& out,
                     std::string* error = nullptr);

bool gbkToUtf8(const std::string& gbk, std::string& utf8, std::string* error = nullptr);
bool utf8ToGbk(const std::string& utf8, std::string& gbk, std::string* error = nullptr);

} // namespace platform::sys
