// Plausibility test applied to every HTTP JSON reply before it is parsed.
#pragma once

#include <string>

namespace util {

// True when the text holds as many "{" as "}" (an empty text included); order does not matter.
bool isBracePaired(const std::string& text);

} // namespace util
