// The rule for the names of watch-list groups, shared by every dialog that creates or renames a
// group: at most 8 characters counted in GBK (a double-byte character counts one), not empty,
// none of the nine characters <>/|\:"*? that file names cannot hold.
#pragma once

#include <string>

namespace groupname {

inline constexpr const char* kForbidden = "<>/|\\:\"*?";
inline constexpr int kMaxCharacters = 8;

// Characters of a GBK text: a lead byte 0x81-0xFE with a byte after it counts one with it.
int characterCount(const std::string& gbk);
// Whether a text being typed may stand (the count rule only).
inline bool fitsLength(const std::string& gbk) { return characterCount(gbk) <= kMaxCharacters; }

enum class Fault { None, Empty, Forbidden };
// The fault of a name as the user confirms it: empty, or holding a forbidden character.
Fault check(const std::string& gbk);

} // namespace groupname
