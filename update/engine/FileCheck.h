// The checks of downloaded bytes: the CRC-32 of the manifest's "checksum", the SHA-256 digest
// of its "sha256", the Ed25519 signatures of the manifests and the flag file (detached Base64
// files beside them, checked against the trusted keys of system/kwoconfig/update_keys.pem), and
// the ".lzma" form of the packed files.
#pragma once

#include <cstdint>
#include <string>

class CFileCRC32 {
public:
    CFileCRC32();
    virtual ~CFileCRC32() = default;
    // IEEE 802.3 CRC-32 of the file; 0 when it cannot be read.
    uint32_t GetFileCRC32(const std::string& path) const;
    static uint32_t ofBytes(const std::string& bytes);
};

namespace refreshkit {

// "%08X".
std::string crcText(uint32_t crc);
// Lower-case hex SHA-256 of a file; empty when it cannot be read.
std::string fileSha256(const std::string& path);
std::string bytesSha256(const std::string& bytes);
// Both in one reading of the file; false when it cannot be read.
bool fileCrcAndSha256(const std::string& path, uint32_t& crc, std::string& sha256);

// True when signatureBase64 is an Ed25519 signature of bytes by one of the public keys in the
// PEM file keysPath. why (when given) says what failed.
bool verifySignature(const std::string& bytes, const std::string& signatureBase64,
                     const std::string& keysPath, std::string* why = nullptr);
// The same with the PEM text of the trusted keys.
bool verifySignatureWithKeys(const std::string& bytes, const std::string& signatureBase64,
                             const std::string& pem, std::string* why = nullptr);
// The Base64 Ed25519 signature of bytes with the private key of the PEM file keyPath; empty
// when the key cannot be read.
std::string signBytes(const std::string& bytes, const std::string& keyPath);
// Signs a file into <file>.sig; false when the key or a file cannot be read or written.
bool signFile(const std::string& path, const std::string& keyPath);

// Packed files: the ".lzma" (LZMA alone) form. Unpacking is bounded by a decoder memory limit
// and a limit on the bytes it writes, so a hostile file cannot fill memory or disk.
constexpr uint64_t kLzmaMemoryLimit = uint64_t(256) << 20;
constexpr uint64_t kLzmaOutputLimit = uint64_t(4) << 30;
bool lzmaPack(const std::string& from, const std::string& to);
bool lzmaUnpack(const std::string& from, const std::string& to, uint64_t outputLimit = kLzmaOutputLimit);
// The same on bytes in memory (the fuzz target's entry).
bool lzmaUnpackBytes(const std::string& packed, std::string& plain, uint64_t outputLimit);

} // namespace refreshkit
