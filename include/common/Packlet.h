// CPacklet: zlib compression of texts and files.
//
// Packed form (of buffers and files alike): the length of the plain bytes as an 8-byte
// little-endian unsigned number, then one zlib stream of them. Unpacking checks the stream
// end and that the length matches, so a truncated, corrupt or plain file is refused.
// Results of the int operations: 0 success, else one of the PACKLET_ codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum PackletResult : int32_t {
    PACKLET_OK = 0,
    PACKLET_READ_FAILED = 1,  // the source file cannot be read
    PACKLET_CORRUPT = 2,      // not the packed form, or damaged
    PACKLET_WRITE_FAILED = 3, // the target file cannot be written
    PACKLET_BAD_ARGUMENT = 4,
};

class CPacklet {
public:
    static CPacklet* GetInstance();
    // Non-zero when the compression is available (always, zlib is linked in).
    int32_t Load();
    void Release();

    // Unpacks a packed file into a new zero-terminated buffer (free it with FreeBuffer).
    int32_t FileDecompressToStrEx(const char* path, char*& buffer, size_t& length);
    // Packs a zero-terminated text into a file (temporary file, then renamed).
    int32_t StrCompressToFile(const char* text, const char* path);
    int32_t StrCompressToFile(const std::string& text, const std::string& path);
    // Unpacks a packed buffer into a new zero-terminated buffer (free it with FreeBuffer).
    int32_t StrDeCompressToStr(const char* data, size_t length, char*& buffer, size_t& outLength);
    // Packs or unpacks a whole file into another.
    int32_t FileCompress(const std::string& source, const std::string& target);
    int32_t FileDecompress(const std::string& source, const std::string& target);
    static void FreeBuffer(char* buffer);

    // The same on std::string; error (when given) says what was wrong.
    static bool compressBuffer(const std::string& plain, std::string& packed);
    static int32_t decompressBuffer(const std::string& packed, std::string& plain,
                                    std::string* error = nullptr);

    // Largest plain length accepted when unpacking (guards against lying headers).
    static constexpr uint64_t kMaxPlainLength = 1ull << 31;
};
