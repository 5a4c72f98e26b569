// One value as one argument of the program starter's command-line splitter.
#pragma once

#include <string>

namespace tools {

// Quoted; quotes and the backslashes before them (and before the closing quote) escaped.
std::string quoteArgument(const std::string& text);

} // namespace tools
