/*
 * Turns a plain password into a self-describing hash text and checks typed passwords against it.
 * The text carries its own round count and salt, so a check repeats the same derivation from the
 * stored values and compares the hex results. Stored text without the prefix is treated as a plain
 * password.
 */
#include "FormulaPassword.h"

#include <cryptopp/hex.h>
#include <cryptopp/osrng.h>
#include <cryptopp/pwdbased.h>
#include <cryptopp/sha.h>

#include <cstdlib>
#include <vector>

namespace formula {

namespace {

constexpr const char* kPrefix = "pbkdf2-sha256$";
// Used for new hashes only. Matching takes the count from the stored text, so changing this number
// leaves existing hashes usable.
constexpr unsigned kRounds = 20000;
constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;

std::string hex(const CryptoPP::byte* data, size_t length)
{
    std::string out;
    // The encoder owns the sink. Lower case matters: hashes are compared character by character,
    // so upper-case digits would no longer match stored ones.
    CryptoPP::HexEncoder encoder(new CryptoPP::StringSink(out), false);
    encoder.Put(data, length);
    encoder.MessageEnd();
    return out;
}

std::vector<CryptoPP::byte> unhex(const std::string& text)
{
    std::string out;
    CryptoPP::HexDecoder decoder(new CryptoPP::StringSink(out));
    decoder.Put(reinterpret_cast<const CryptoPP::byte*>(text.data()), text.size());
    decoder.MessageEnd();
    return std::vector<CryptoPP::byte>(out.begin(), out.end());
}

std::string derive(const std::string& plain, const std::vector<CryptoPP::byte>& salt, unsigned rounds)
{
    CryptoPP::byte hash[kHashBytes];
    CryptoPP::PKCS5_PBKDF2_HMAC<CryptoPP::SHA256> kdf;
    // The 0 is the purpose byte, which this derivation does not use.
    kdf.DeriveKey(hash, sizeof hash, 0, reinterpret_cast<const CryptoPP::byte*>(plain.data()), plain.size(),
                  salt.data(), salt.size(), rounds);
    return hex(hash, sizeof hash);
}

} // namespace

bool IsHashedFormulaPassword(const std::string& stored)
{
    return stored.compare(0, std::char_traits<char>::length(kPrefix), kPrefix) == 0;
}

std::string HashFormulaPassword(const std::string& plain)
{
    // Already hashed text is returned unchanged, so a document's value can pass through here
    // repeatedly.
    if (plain.empty() || IsHashedFormulaPassword(plain))
        return plain;
    std::vector<CryptoPP::byte> salt(kSaltBytes);
    CryptoPP::AutoSeededRandomPool random;
    random.GenerateBlock(salt.data(), salt.size());
    return std::string(kPrefix) + std::to_string(kRounds) + "$" + hex(salt.data(), salt.size()) + "$" +
           derive(plain, salt, kRounds);
}

bool FormulaPasswordMatches(const std::string& stored, const std::string& typed)
{
    if (!IsHashedFormulaPassword(stored))
        return stored == typed;
    // With 20000 rounds the count starts at 14, the separators are at 19 and 52, and the 32 salt
    // digits lie between them.
    const size_t roundsAt = std::char_traits<char>::length(kPrefix);
    const size_t saltAt = stored.find('$', roundsAt);
    const size_t hashAt = saltAt == std::string::npos ? saltAt : stored.find('$', saltAt + 1);
    if (hashAt == std::string::npos)
        return false;
    const unsigned long rounds = std::strtoul(stored.substr(roundsAt, saltAt - roundsAt).c_str(), nullptr, 10);
    // Zero also covers a count that is not a number. The upper limit bounds the time one check can
    // take and makes the cast to unsigned lossless.
    if (rounds == 0 || rounds > 10000000)
        return false;
    const std::string expected = stored.substr(hashAt + 1);
    const std::string actual = derive(typed, unhex(stored.substr(saltAt + 1, hashAt - saltAt - 1)), unsigned(rounds));
    // Same length always (hex of 32 bytes); compared without an early exit.
    if (expected.size() != actual.size())
        return false;
    unsigned char difference = 0;
    for (size_t i = 0; i < expected.size(); ++i)
        difference |= static_cast<unsigned char>(expected[i] ^ actual[i]);
    return difference == 0;
}

} // namespace formula
