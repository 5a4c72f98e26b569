/*
 * Counts the characters of a GBK group name and checks it for emptiness and forbidden characters.
 * Both functions take a byte from 0x81 to 0xFE with another byte after it as one double-byte
 * character.
 */
#include "util/GroupName.h"

namespace groupname {

int characterCount(const std::string& gbk)
{
    int count = 0;
    for (size_t at = 0; at < gbk.size(); ++count) {
        const auto byte = static_cast<unsigned char>(gbk[at]);
        // A lead byte that ends the text counts as a single character.
        at += byte >= 0x81 && byte <= 0xFE && at + 1 < gbk.size() ? 2 : 1;
    }
    return count;
}

Fault check(const std::string& gbk)
{
    if (gbk.empty())
        return Fault::Empty;
    // A trail byte of GBK can equal '\\' or '|'; only single-byte characters are looked at.
    for (size_t at = 0; at < gbk.size(); ++at) {
        const auto byte = static_cast<unsigned char>(gbk[at]);
        if (byte >= 0x81 && byte <= 0xFE && at + 1 < gbk.size()) {
            ++at;
            continue;
        }
        for (const char* forbidden = kForbidden; *forbidden; ++forbidden)
            if (gbk[at] == *forbidden)
                return Fault::Forbidden;
    }
    return Fault::None;
}

} // namespace groupname
