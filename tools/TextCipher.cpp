#include "TextCipher.h"

#include <memory>

#include <openssl/evp.h>

#include "platform/sys/Profile.h"

namespace tools {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

unsigned char decodeValue(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<unsigned char>(c - 'A');
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(c - 'a' + 26);
    if (c >= '0' && c <= '9')
        return static_cast<unsigned char>(c - '0' + 52);
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return 0;
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

bool runCipher(bool encrypt, const std::string& input, std::string& output, const std::string& key)
{
    if (key.size() != 16)
        return false;
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context)
        return false;
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.data());
    if (EVP_CipherInit_ex(context.get(), EVP_aes_128_ecb(), nullptr, keyBytes, nullptr, encrypt ? 1 : 0) != 1)
        return false;
    std::string buffer(input.size() + 32, '\0');
    int written = 0;
    int last = 0;
    auto* out = reinterpret_cast<unsigned char*>(buffer.data());
    if (EVP_CipherUpdate(context.get(), out, &written, reinterpret_cast<const unsigned char*>(input.data()),
                         static_cast<int>(input.size())) != 1)
        return false;
    if (EVP_CipherFinal_ex(context.get(), out + written, &last) != 1)
        return false;
    buffer.resize(static_cast<std::size_t>(written + last));
    output = std::move(buffer);
    return true;
}

} // namespace

std::string Base64Encode(const std::string& bytes)
{
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        uint32_t group = static_cast<unsigned char>(bytes[i]) << 16;
        if (left > 1)
            group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (left > 2)
            group |= static_cast<unsigned char>(bytes[i + 2]);
        text += kAlphabet[(group >> 18) & 63];
        text += kAlphabet[(group >> 12) & 63];
        text += left > 1 ? kAlphabet[(group >> 6) & 63] : '=';
        text += left > 2 ? kAlphabet[group & 63] : '=';
    }
    return text;
}

std::string Base64Decode(const std::string& text)
{
    std::string bytes;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\r' || text[i] == '\n') {
            ++i;
            continue;
        }
        // A short last group reads as if padded: nothing past the text is touched.
        auto at = [&](std::size_t k) -> unsigned char {
            return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : '=';
        };
        const uint32_t group = decodeValue(at(0)) << 18 | decodeValue(at(1)) << 12 |
                               decodeValue(at(2)) << 6 | decodeValue(at(3));
        bytes += static_cast<char>((group >> 16) & 0xFF);
        if (at(2) != '=')
            bytes += static_cast<char>((group >> 8) & 0xFF);
        if (at(3) != '=')
            bytes += static_cast<char>(group & 0xFF);
        i += 4;
    }
    return bytes;
}

bool AesEncryptToBase64(const std::string& plain, std::string& cipherText, const std::string& key)
{
    cipherText.clear();
    std::string bytes;
    if (!runCipher(true, plain, bytes, key))
        return false;
    cipherText = Base64Encode(bytes);
    return true;
}

bool AesDecryptFromBase64(const std::string& cipherText, std::string& plain, const std::string& key)
{
    return runCipher(false, Base64Decode(cipherText), plain, key);
}

std::string readTextCipherKey(const std::string& installFolder)
{
    return platform::sys::profileString(installFolder + kToolsSettingsFile, kTextCipherSection,
                                        kTextCipherKeyName);
}

} // namespace tools
