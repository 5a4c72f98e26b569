/*
 * Computes checksums, makes and verifies signatures, and packs and unpacks files with zlib,
 * OpenSSL and liblzma. Paths pass through onDisk before a file is opened. Hashing and file coding
 * work in 64 KiB blocks, so memory use does not follow file size, while signing and key loading
 * read the whole file. Verification runs from the key file to PEM text, then tries the decoded
 * signature against the Ed25519 keys one by one; signBytes produces the Base64 form that it
 * accepts. Both file coders go through codeFile, which owns the files and the stream, and
 * runCoder, which moves the bytes.
 */
#include "FileCheck.h"

#include <lzma.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

#include "common/Convert.h"

namespace {

std::string onDisk(const std::string& path)
{
    // An empty conversion result falls back to the path as given, so a name that does not convert
    // can still be tried.
    std::string utf8 = Convert::gbk_2_utf8(path);
    return utf8.empty() ? path : utf8;
}

bool readAll(const std::string& path, std::string& bytes)
{
    std::ifstream in(onDisk(path), std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

std::string hex(const unsigned char* bytes, size_t length)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < length; ++i) {
        // The high half of the byte comes first: 0xA7 gives "a7".
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

bool decodeBase64(const std::string& text, std::string& out)
{
    // Whitespace is dropped first, so the newline that signFile puts behind a signature does no
    // harm to the length test below.
    std::string clean;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c)))
            clean += c;
    // Base64 comes in groups of four characters. The upper bound also keeps the cast to int in
    // range.
    if (clean.empty() || clean.size() % 4 != 0 || clean.size() > 4096)
        return false;
    std::vector<unsigned char> buffer(clean.size() / 4 * 3 + 1);
    int length = EVP_DecodeBlock(buffer.data(), reinterpret_cast<const unsigned char*>(clean.data()),
                                 static_cast<int>(clean.size()));
    if (length < 0)
        return false;
    // EVP_DecodeBlock counts padding as zero bytes, so they are taken off here. A 64-byte
    // signature is 88 characters ending in "==": 88 / 4 * 3 is 66, less 2 is 64.
    size_t padding = 0;
    if (clean.back() == '=')
        ++padding;
    if (clean.size() > 1 && clean[clean.size() - 2] == '=')
        ++padding;
    out.assign(reinterpret_cast<char*>(buffer.data()), length - padding);
    return true;
}

std::string encodeBase64(const std::string& bytes)
{
    // Each started group of three bytes takes four characters, plus one for the terminating zero
    // that OpenSSL writes: 64 bytes need 22 * 4 + 1 = 89, and the returned length is 88.
    std::vector<unsigned char> buffer((bytes.size() + 2) / 3 * 4 + 1);
    int length = EVP_EncodeBlock(buffer.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                                 static_cast<int>(bytes.size()));
    return std::string(reinterpret_cast<char*>(buffer.data()), length);
}

// These deleters let unique_ptr own OpenSSL objects, so the early returns below release them too.
struct BioDeleter {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

} // namespace

CFileCRC32::CFileCRC32() = default;

uint32_t CFileCRC32::GetFileCRC32(const std::string& path) const
{
    std::FILE* in = std::fopen(onDisk(path).c_str(), "rb");
    if (!in)
        return 0;
    // This call yields the starting value; each block then continues from the previous result, so
    // the block size has no effect on the checksum.
    uLong crc = crc32(0L, Z_NULL, 0);
    unsigned char block[64 * 1024];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, in)) > 0)
        crc = crc32(crc, block, static_cast<uInt>(got));
    std::fclose(in);
    return static_cast<uint32_t>(crc);
}

uint32_t CFileCRC32::ofBytes(const std::string& bytes)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    return static_cast<uint32_t>(
        crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

namespace refreshkit {

std::string crcText(uint32_t crc)
{
    char text[16];
    // Padded to eight digits, so 0x1A2B becomes "00001A2B"; a text comparison has to use the same
    // width and upper case.
    std::snprintf(text, sizeof text, "%08X", crc);
    return text;
}

std::string fileSha256(const std::string& path)
{
    std::FILE* in = std::fopen(onDisk(path).c_str(), "rb");
    if (!in)
        return {};
    std::unique_ptr<EVP_MD_CTX, ContextDeleter> context(EVP_MD_CTX_new());
    EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr);
    unsigned char block[64 * 1024];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, in)) > 0)
        EVP_DigestUpdate(context.get(), block, got);
    // A read error ends the loop just as the end of the file does. Without this test, the digest
    // of a partly read file would pass for that of the whole.
    bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed)
        return {};
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context.get(), digest, &length);
    return hex(digest, length);
}

bool fileCrcAndSha256(const std::string& path, uint32_t& crc, std::string& sha256)
{
    std::FILE* in = std::fopen(onDisk(path).c_str(), "rb");
    if (!in)
        return false;
    std::unique_ptr<EVP_MD_CTX, ContextDeleter> context(EVP_MD_CTX_new());
    EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr);
    uLong running = crc32(0L, Z_NULL, 0);
    unsigned char block[64 * 1024];
    size_t got;
    // Both sums see the same blocks from one reading, so they describe the same bytes even if the
    // file is replaced between two calls.
    while ((got = std::fread(block, 1, sizeof block, in)) > 0) {
        running = crc32(running, block, static_cast<uInt>(got));
        EVP_DigestUpdate(context.get(), block, got);
    }
    bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed)
        return false;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context.get(), digest, &length);
    // The outputs are set only here, so on failure the caller's values stay as they were.
    crc = static_cast<uint32_t>(running);
    sha256 = hex(digest, length);
    return true;
}

std::string bytesSha256(const std::string& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    return hex(digest, length);
}

bool verifySignature(const std::string& bytes, const std::string& signatureBase64,
                     const std::string& keysPath, std::string* why)
{
    std::string pem;
    if (!readAll(keysPath, pem) || pem.empty()) {
        if (why)
            *why = "no trusted key file";
        return false;
    }
    return verifySignatureWithKeys(bytes, signatureBase64, pem, why);
}

bool verifySignatureWithKeys(const std::string& bytes, const std::string& signatureBase64,
                             const std::string& pem, std::string* why)
{
    auto fail = [&](const char* reason) {
        if (why)
            *why = reason;
        return false;
    };
    std::string signature;
    // An Ed25519 signature is exactly 64 bytes; other lengths are turned away before a key is
    // read.
    if (!decodeBase64(signatureBase64, signature) || signature.size() != 64)
        return fail("no signature of the right form");
    std::unique_ptr<BIO, BioDeleter> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    int keys = 0;
    // One matching key is enough, so the file can hold an old and a new key side by side. Keys of
    // other types are passed over and not counted, which lets the final message tell a wrong
    // signature from a file with no usable key.
    while (EVP_PKEY* raw = PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr)) {
        std::unique_ptr<EVP_PKEY, KeyDeleter> key(raw);
        if (EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519)
            continue;
        ++keys;
        std::unique_ptr<EVP_MD_CTX, ContextDeleter> context(EVP_MD_CTX_new());
        // No digest is named because Ed25519 does its own hashing; it also takes the message in
        // one call, not in pieces.
        if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
            continue;
        // Only 1 means a match. OpenSSL may return 0 or a negative number otherwise, so a plain
        // truth test would accept an error.
        if (EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                             signature.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                             bytes.size()) == 1)
            return true;
    }
    return fail(keys ? "signed by no trusted key" : "no Ed25519 key in the trusted key file");
}

std::string signBytes(const std::string& bytes, const std::string& keyPath)
{
    std::string pem;
    if (!readAll(keyPath, pem) || pem.empty())
        return {};
    std::unique_ptr<BIO, BioDeleter> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    std::unique_ptr<EVP_PKEY, KeyDeleter> key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    // Covers both a PEM text that holds no readable private key and a key of another type.
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519)
        return {};
    std::unique_ptr<EVP_MD_CTX, ContextDeleter> context(EVP_MD_CTX_new());
    if (EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return {};
    unsigned char signature[64];
    // Goes in as the room in the buffer and comes back as the bytes used.
    size_t length = sizeof signature;
    if (EVP_DigestSign(context.get(), signature, &length,
                       reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) != 1)
        return {};
    return encodeBase64(std::string(reinterpret_cast<char*>(signature), length));
}

bool signFile(const std::string& path, const std::string& keyPath)
{
    std::string bytes;
    if (!readAll(path, bytes))
        return false;
    // The signature covers the file's exact bytes, so even a changed line ending afterwards makes
    // it invalid.
    std::string signature = signBytes(bytes, keyPath);
    if (signature.empty())
        return false;
    std::ofstream out(onDisk(path + ".sig"), std::ios::binary | std::ios::trunc);
    out << signature << "\n";
    return static_cast<bool>(out);
}

namespace {

// Runs a coder from one stream into another; false on any coder or file error, or when more
// than limit bytes would be written.
bool runCoder(lzma_stream& stream, std::FILE* in, std::FILE* out, uint64_t limit)
{
    std::vector<uint8_t> input(64 * 1024), output(64 * 1024);
    uint64_t written = 0;
    lzma_action action = LZMA_RUN;
    stream.next_in = nullptr;
    stream.avail_in = 0;
    stream.next_out = output.data();
    stream.avail_out = output.size();
    for (;;) {
        // New input is read only once the last block is used up. A file of exactly 64 KiB shows
        // its end only on the second read, which brings 0 bytes and switches to LZMA_FINISH; from
        // then on nothing more is read.
        if (stream.avail_in == 0 && action == LZMA_RUN) {
            stream.next_in = input.data();
            stream.avail_in = std::fread(input.data(), 1, input.size(), in);
            if (std::ferror(in))
                return false;
            if (std::feof(in))
                action = LZMA_FINISH;
        }
        lzma_ret result = lzma_code(&stream, action);
        // Output is written when the buffer is full or the stream ends, so the last, partly filled
        // block is not lost.
        if (stream.avail_out == 0 || result == LZMA_STREAM_END) {
            size_t length = output.size() - stream.avail_out;
            written += length;
            // The limit is tested before writing. With a limit of 100000, the first 65536 bytes
            // are written, and a second full block, making 131072, is refused.
            if (written > limit || std::fwrite(output.data(), 1, length, out) != length)
                return false;
            stream.next_out = output.data();
            stream.avail_out = output.size();
        }
        if (result == LZMA_STREAM_END)
            return true;
        // Cut-off input ends here as well: once the coder can make no more progress, liblzma
        // reports a buffer error instead of looping on.
        if (result != LZMA_OK)
            return false;
    }
}

bool codeFile(bool pack, const std::string& from, const std::string& to, uint64_t limit)
{
    std::FILE* in = std::fopen(onDisk(from).c_str(), "rb");
    if (!in)
        return false;
    // Opening the target empties it, so from and to must name different files.
    std::FILE* out = std::fopen(onDisk(to).c_str(), "wb");
    if (!out) {
        std::fclose(in);
        return false;
    }
    // This initial state makes lzma_end valid below even when the coder could not be set up.
    lzma_stream stream = LZMA_STREAM_INIT;
    bool ready;
    if (pack) {
        lzma_options_lzma options;
        lzma_lzma_preset(&options, 6);
        ready = lzma_alone_encoder(&stream, &options) == LZMA_OK;
    } else {
        ready = lzma_alone_decoder(&stream, kLzmaMemoryLimit) == LZMA_OK;
    }
    bool done = ready && runCoder(stream, in, out, limit);
    lzma_end(&stream);
    std::fclose(in);
    // fclose stands first so that it runs even after a failed coding; its own failure counts
    // because buffered bytes may be written only now.
    done = std::fclose(out) == 0 && done;
    // No partial output is left behind: a target that exists after the call is complete, provided
    // that it could be removed.
    if (!done)
        std::remove(onDisk(to).c_str());
    return done;
}

} // namespace

bool lzmaPack(const std::string& from, const std::string& to)
{
    // Packing reads a local file to its end, so the output limit is set out of reach.
    return codeFile(true, from, to, UINT64_MAX);
}

bool lzmaUnpack(const std::string& from, const std::string& to, uint64_t outputLimit)
{
    return codeFile(false, from, to, outputLimit);
}

bool lzmaUnpackBytes(const std::string& packed, std::string& plain, uint64_t outputLimit)
{
    plain.clear();
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_alone_decoder(&stream, kLzmaMemoryLimit) != LZMA_OK)
        return false;
    stream.next_in = reinterpret_cast<const uint8_t*>(packed.data());
    stream.avail_in = packed.size();
    uint8_t output[16 * 1024];
    bool done = false;
    for (;;) {
        stream.next_out = output;
        stream.avail_out = sizeof output;
        // All input is present from the start, hence LZMA_FINISH on each call; the loop only makes
        // room for more output.
        lzma_ret result = lzma_code(&stream, LZMA_FINISH);
        plain.append(reinterpret_cast<char*>(output), sizeof output - stream.avail_out);
        // Tested after appending, so plain may pass the limit by up to one 16 KiB block: with a
        // limit of 20000, decoding stops at 32768. It comes before the end test, so a stream that
        // ends beyond the limit fails too. After false, plain may hold partial data.
        if (plain.size() > outputLimit)
            break;
        if (result == LZMA_STREAM_END) {
            done = true;
            break;
        }
        if (result != LZMA_OK)
            break;
        if (stream.avail_in == 0 && stream.avail_out == sizeof output)
            break; // cut off: nothing more comes
    }
    lzma_end(&stream);
    return done;
}

} // namespace refreshkit
