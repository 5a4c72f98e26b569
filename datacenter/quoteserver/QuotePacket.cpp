#include "quoteserver/QuotePacket.h"

#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define QUORVIN_CHECKSUM_AVX2 1
#endif

#include <cstring>

#include "quoteserver/WireBytes.h"

namespace feedstore {

int Package::encodeHead(char* buffer, int bufferLength) const
{
    if (!buffer || bufferLength < kQuoteHeadSize)
        return -1;
    wire::writeU16(buffer, tag);
    wire::writeU16(buffer + 2, messageId);
    wire::writeU32(buffer + 4, requestId);
    wire::writeU32(buffer + 8, bodyLength);
    buffer[12] = static_cast<char>(compressed);
    wire::writeU32(buffer + 13, uncompressedLength);
    return kQuoteHeadSize;
}

bool Package::decodeHead(const char* bytes, int count)
{
    if (!bytes || count < kQuoteHeadSize)
        return false;
    tag = wire::readU16(bytes);
    messageId = wire::readU16(bytes + 2);
    requestId = wire::readU32(bytes + 4);
    bodyLength = wire::readU32(bytes + 8);
    compressed = static_cast<uint8_t>(bytes[12]);
    uncompressedLength = wire::readU32(bytes + 13);
    return true;
}

namespace util {

namespace {

#if defined(QUORVIN_CHECKSUM_AVX2)
// The byte sum of the whole 128-byte blocks from the start, thirty-two bytes to a lane group:
// the same sums of absolute differences against zero, twice as wide. i ends after the blocks.
__attribute__((target("avx2"))) uint64_t blockSumAvx2(const unsigned char* b, int length, int& i)
{
    const __m256i zero = _mm256_setzero_si256();
    __m256i total = zero, second = zero, third = zero, fourth = zero;
    for (; i + 128 <= length; i += 128) {
        const auto* at = reinterpret_cast<const __m256i*>(b + i);
        total = _mm256_add_epi64(total, _mm256_sad_epu8(_mm256_loadu_si256(at), zero));
        second = _mm256_add_epi64(second, _mm256_sad_epu8(_mm256_loadu_si256(at + 1), zero));
        third = _mm256_add_epi64(third, _mm256_sad_epu8(_mm256_loadu_si256(at + 2), zero));
        fourth = _mm256_add_epi64(fourth, _mm256_sad_epu8(_mm256_loadu_si256(at + 3), zero));
    }
    total = _mm256_add_epi64(_mm256_add_epi64(total, second), _mm256_add_epi64(third, fourth));
    const __m128i half =
        _mm_add_epi64(_mm256_castsi256_si128(total), _mm256_extracti128_si256(total, 1));
    return static_cast<uint64_t>(_mm_cvtsi128_si64(half)) +
           static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(half, half)));
}

bool haveAvx2()
{
    static const bool present = __builtin_cpu_supports("avx2");
    return present;
}
#endif

} // namespace

int packageCheckSum(const char* bytes, int length)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    uint64_t sum = 0;
    int i = 0;
#if defined(QUORVIN_CHECKSUM_AVX2)
    // A packet's body is summed on every receive: the wider road where the processor has it.
    if (length >= 128 && haveAvx2())
        sum = blockSumAvx2(b, length, i);
#endif
#if defined(__SSE2__)
    // Sixteen bytes at a time: the sum of absolute differences against zero adds each half's
    // eight bytes into a 64-bit lane; four sums side by side over 64 bytes, so the additions
    // do not wait for one another.
    const __m128i zero = _mm_setzero_si128();
    __m128i total = zero, second = zero, third = zero, fourth = zero;
    for (; i + 64 <= length; i += 64) {
        const auto* at = reinterpret_cast<const __m128i*>(b + i);
        total = _mm_add_epi64(total, _mm_sad_epu8(_mm_loadu_si128(at), zero));
        second = _mm_add_epi64(second, _mm_sad_epu8(_mm_loadu_si128(at + 1), zero));
        third = _mm_add_epi64(third, _mm_sad_epu8(_mm_loadu_si128(at + 2), zero));
        fourth = _mm_add_epi64(fourth, _mm_sad_epu8(_mm_loadu_si128(at + 3), zero));
    }
    total = _mm_add_epi64(_mm_add_epi64(total, second), _mm_add_epi64(third, fourth));
    for (; i + 16 <= length; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        total = _mm_add_epi64(total, _mm_sad_epu8(chunk, zero));
    }
    sum += static_cast<uint64_t>(_mm_cvtsi128_si64(total)) +
           static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(total, total)));
#endif
    for (; i < length; ++i)
        sum += b[i];
    return static_cast<int>(sum & 0xFF);
}

int packageCheckSumSigned(const char* bytes, int length)
{
    long long sum = 0;
    const auto* b = reinterpret_cast<const signed char*>(bytes);
    for (int i = 0; i < length; ++i)
        sum += b[i];
    return static_cast<int>(sum % 256);
}

} // namespace util

DataPackage buildPacket(const Package& head, const char* body, int bodyLength)
{
    DataPackage package;
    package.bytes.assign(kQuoteHeadSize + bodyLength + kQuoteCheckSize, 0);
    char* out = package.bytes.data();
    head.encodeHead(out, kQuoteHeadSize);
    if (bodyLength > 0)
        std::memcpy(out + kQuoteHeadSize, body, bodyLength);
    const int check = util::packageCheckSum(out, kQuoteHeadSize + bodyLength);
    wire::writeU32(out + kQuoteHeadSize + bodyLength, static_cast<uint32_t>(check));
    package.requestId = head.requestId;
    return package;
}

DataPackage buildHeadOnlyPacket(const Package& head)
{
    Package bare = head;
    bare.bodyLength = 0;
    return buildPacket(bare, nullptr, 0);
}

DataPackage buildMessagePacket(Package head, const std::string& serialized)
{
    head.bodyLength = static_cast<uint32_t>(serialized.size());
    head.uncompressedLength = head.bodyLength;
    return buildPacket(head, serialized.data(), static_cast<int>(serialized.size()));
}

} // namespace feedstore
