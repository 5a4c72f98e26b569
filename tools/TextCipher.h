// The tools service's reversible cipher for short texts: AES-128 in ECB mode with PKCS#7
// padding under one key, the cipher bytes carried as Base64 so they can sit in text files.
// Not for secrets: the key ships with the program as a setting (passwords go through the secret
// store).
#pragma once

#include <string>

namespace tools {

// The tools settings file under the install folder and the key of the cipher's 16 bytes in it. The shipped
// file holds the key every earlier cipher text was made with; no key is built into the code.
inline constexpr const char* kToolsSettingsFile = "system/kwosetting/tools.ini";
inline constexpr const char* kTextCipherSection = "TextCipher";
inline constexpr const char* kTextCipherKeyName = "Key";
// The key of the settings file under the install folder (with a trailing "/"); empty when the
// file or the key is missing.
std::string readTextCipherKey(const std::string& installFolder);

// Base64 of the RFC 4648 alphabet with "=" padding and no line breaks.
std::string Base64Encode(const std::string& bytes);
// Groups of four from the start; a CR or LF where a group begins is skipped. Characters outside
// the alphabet are not refused here: they give wrong bytes that the padding check refuses.
std::string Base64Decode(const std::string& text);

// key: 16 bytes. False (output empty) when the cipher refuses.
bool AesEncryptToBase64(const std::string& plain, std::string& cipherText, const std::string& key);
// False on a length that is not whole blocks or on bad padding.
bool AesDecryptFromBase64(const std::string& cipherText, std::string& plain, const std::string& key);

} // namespace tools
