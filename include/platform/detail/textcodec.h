// The one place where the platform converts the system's GBK text to and from UTF-8 (text
// drawing, input and file paths at the edge). Invalid bytes become U+FFFD / '?' instead of
// failing, so a broken string still draws.
#pragma once

#include <string>
#include <string_view>

namespace platform::detail {

std::string gbkToUtf8(std::string_view gbk);
std::string utf8ToGbk(std::string_view utf8);
// Byte length of the GBK (GB18030) character starting at text[0] (1, 2 or 4).
int gbkCharLength(std::string_view text);

} // namespace platform::detail
