// Profile (INI) files of the system's settings. Every function first checks that the path is
// given and that the file exists; a missing file is never created.
#pragma once

#include <string>
#include <vector>

// The value of the key; the key missing (read as 2147483647) stores 0 and returns false.
bool ReadIniInt(const char* section, const char* key, int* value, const char* path);
// Clears keys, then appends the names of the section's keys (a null section: the section
// names) in file order; false for a missing or empty file.
bool ReadIniKeys(const char* section, std::vector<std::string>& keys, const char* path);
// Stores the value and returns true when it is not empty.
bool ReadIniString(const char* section, const char* key, std::string& value, const char* path);
// Writes only into an existing file; false otherwise.
bool WriteIniString(const char* section, const char* key, const char* value, const char* path);
