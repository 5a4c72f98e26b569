// Text pasted into an HTML page as text: the five characters that HTML gives a meaning are
// written as entities, every other byte (GBK or UTF-8 alike) stays as it is.
#pragma once

#include <string>

namespace common {

inline std::string escapeHtml(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace common
