// A file-backed stand-in for the registry values the system keeps.
//
// The store is one INI file, "<install>/User/registry.ini" by default: one section per key
// path ("HKEY_CURRENT_USER\SOFTWARE\MxQuorvin"), one line per value, the value written as
// "sz:<GBK text>" or "dword:<decimal>". Key paths compare without regard to ASCII case and
// ignore a trailing backslash. Updates hold an advisory lock on "<store>.lock", so two
// processes do not lose each other's writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::sys {

enum RegistryRoot : int32_t { HKEY_CURRENT_USER_ROOT = 0, HKEY_LOCAL_MACHINE_ROOT = 1 };

// The store file (GBK path); an empty path restores the default under the install folder.
void setRegistryFile(const std::string& path);
std::string registryFile();

bool regSetString(RegistryRoot root, const std::string& keyPath, const std::string& name,
                  const std::string& value);
// False when the value is missing or not a text.
bool regGetString(RegistryRoot root, const std::string& keyPath, const std::string& name,
                  std::string& value);
bool regSetDword(RegistryRoot root, const std::string& keyPath, const std::string& name,
                 uint32_t value);
bool regGetDword(RegistryRoot root, const std::string& keyPath, const std::string& name,
                 uint32_t& value);
bool regDeleteValue(RegistryRoot root, const std::string& keyPath, const std::string& name);
// Removes the key and every key below it.
bool regDeleteKey(RegistryRoot root, const std::string& keyPath);
bool regKeyExists(RegistryRoot root, const std::string& keyPath);
std::vector<std::string> regValueNames(RegistryRoot root, const std::string& keyPath);

} // namespace platform::sys
