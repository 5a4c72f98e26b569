// Stored cipher texts come from configuration files the user can edit: any bytes must give a
// clean answer.
#include <cstddef>
#include <cstdint>
#include <string>

#include "TextCipher.h"

namespace {
// Any 16-byte key exercises the same decoding, unpadding and encoding paths.
const std::string kFuzzKey = "fuzzing-key-0123";
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string plain;
    if (tools::AesDecryptFromBase64(text, plain, kFuzzKey)) {
        std::string again;
        tools::AesEncryptToBase64(plain, again, kFuzzKey);
    }
    (void)tools::Base64Decode(text);
    return 0;
}
