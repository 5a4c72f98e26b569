// INI profile files in the shape the system expects of them. Files are GBK bytes; section
// and key names compare without regard to ASCII case; values keep their bytes. Writes keep
// the other lines (comments included) and go through a temporary file and a rename.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::sys {

// The integer of a key (decimal, or hex with 0x); the default when missing or not a number.
int32_t GetPrivateProfileInt(const char* section, const char* key, int32_t defaultValue,
                             const char* file);
// Copies the value (or the default) into buffer, cut to size - 1 bytes, and answers its
// length. A null key gives every key of the section, a null section every section name, each
// zero-terminated with one more zero at the end.
uint32_t GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                                 char* buffer, uint32_t size, const char* file);
// Sets a value (making section and file as needed); a null value removes the key, a null key
// the whole section. False when the file cannot be written.
bool WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* file);

// The same on std::string.
std::string profileString(const std::string& file, const std::string& section,
                          const std::string& key, const std::string& defaultValue = "");
int32_t profileInt(const std::string& file, const std::string& section, const std::string& key,
                   int32_t defaultValue = 0);
bool hasProfileKey(const std::string& file, const std::string& section, const std::string& key);
std::vector<std::string> profileSections(const std::string& file);
std::vector<std::string> profileKeys(const std::string& file, const std::string& section);
bool writeProfileString(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& value);
bool removeProfileKey(const std::string& file, const std::string& section, const std::string& key);
bool removeProfileSection(const std::string& file, const std::string& section);

} // namespace platform::sys
