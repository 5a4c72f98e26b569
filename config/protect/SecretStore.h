// Passwords kept in configuration files, protected at rest: AES-256-GCM under a random key of
// the current user, kept outside the install folder in a file only that user can read
// ($XDG_CONFIG_HOME/quorvin/userkey, else ~/.config/quorvin/userkey, mode 0600). A protected
// value starts with a marker; a value without it is one written in clear by an older file and
// is handed back as it stands. No secret is ever logged.
#pragma once

#include <string>

namespace prefstore {

// The marker that starts every protected value.
inline constexpr const char* kProtectedMarker = "{qvp1}";

// Where the user's key lives.
std::string userKeyFile();
// Tests point the key elsewhere; an empty path restores the default. Forgets the loaded key.
void setUserKeyFile(const std::string& path);

bool isProtectedSecret(const std::string& stored);

// The protected form of a password (an empty password stays empty). False, with out empty,
// when the key cannot be had or made: the caller then stores nothing.
bool protectSecret(const std::string& plain, std::string& out);

// The password of a stored value: protected values are opened with the key, clear ones are
// taken as they are. False, with out empty, when a protected value does not open (another
// user's key, a changed key file, a damaged text).
bool revealSecret(const std::string& stored, std::string& out);

} // namespace prefstore
