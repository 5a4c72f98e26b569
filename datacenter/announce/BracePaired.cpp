/*
 * Compares two character counts without parsing, so braces inside quoted strings count too.
 */
#include "announce/BracePaired.h"

#include <algorithm>

namespace util {

bool isBracePaired(const std::string& text)
{
    return std::count(text.begin(), text.end(), '{') == std::count(text.begin(), text.end(), '}');
}

} // namespace util
