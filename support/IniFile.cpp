/*
 * Reads and writes INI files through platform::sys, and refuses a path that is not an existing
 * regular file before touching it.
 */
#include "util/IniFile.h"

#include "platform/sys/FileSystem.h"
#include "platform/sys/Profile.h"

#include <climits>
#include <filesystem>
#include <system_error>

namespace {

bool fileExists(const char* path)
{
    if (!path || !*path)
        return false;
    std::error_code error;
    // The error_code overload returns false for an unreachable path instead of throwing.
    return std::filesystem::is_regular_file(platform::sys::toFsPath(path), error);
}

} // namespace

bool ReadIniInt(const char* section, const char* key, int* value, const char* path)
{
    if (!fileExists(path))
        return false;
    // INT_MAX marks a missing key, so a key that really holds 2147483647 also counts as missing. A
    // missing key sets *value to 0; a missing file leaves it alone.
    const int read = platform::sys::GetPrivateProfileInt(section, key, INT_MAX, path);
    if (read == INT_MAX) {
        if (value)
            *value = 0;
        return false;
    }
    if (value)
        *value = read;
    return true;
}

bool ReadIniKeys(const char* section, std::vector<std::string>& keys, const char* path)
{
    keys.clear();
    if (!fileExists(path))
        return false;
    std::error_code error;
    if (std::filesystem::file_size(platform::sys::toFsPath(path), error) == 0 || error)
        return false;
    // Without a section, the section names are listed instead of keys.
    keys =
        section ? platform::sys::profileKeys(path, section) : platform::sys::profileSections(path);
    return true;
}

bool ReadIniString(const char* section, const char* key, std::string& value, const char* path)
{
    if (!fileExists(path) || !section || !key)
        return false;
    const std::string read = platform::sys::profileString(path, section, key, "");
    // A missing key and an empty value look the same; value is untouched, so a default set by the
    // caller survives.
    if (read.empty())
        return false;
    value = read;
    return true;
}

bool WriteIniString(const char* section, const char* key, const char* value, const char* path)
{
    // A missing file is not created by writing.
    if (!fileExists(path))
        return false;
    return platform::sys::WritePrivateProfileString(section, key, value, path);
}
