/*
 * Quotes a text so that splitting the command line gives it back as one unchanged argument.
 */
#include "CommandLine.h"

namespace tools {

std::string quoteArgument(const std::string& text)
{
    std::string out = "\"";
    std::size_t slashes = 0;
    for (char c : text) {
        if (c == '\\') {
            ++slashes;
            continue;
        }
        // One backslash before a quote becomes 1 * 2 + 1 = 3; before another character it stays
        // one.
        out.append(c == '"' ? slashes * 2 + 1 : slashes, '\\');
        out += c;
        slashes = 0;
    }
    // Doubled, or a trailing backslash would escape the closing quote.
    out.append(slashes * 2, '\\');
    return out + "\"";
}

} // namespace tools
