// GBK text to UTF-8 for pango: the drawing edge. Unlike the strict and the lenient forms of
// platform/sys/Codepage.h it answers valid UTF-8 for any input (a broken byte draws as U+FFFD)
// and passes ASCII through without a conversion, since every text call of a paint runs it.
#pragma once

#include <string>
#include <string_view>

namespace platform::detail {

std::string gbkToUtf8(std::string_view gbk);
// Byte length of the GBK (GB18030) character starting at text[0] (1, 2 or 4).
int gbkCharLength(std::string_view text);

} // namespace platform::detail
