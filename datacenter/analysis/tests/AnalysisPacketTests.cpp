// The 21-byte packets as byte vectors, the body layouts, and the receive path cut at every byte.
#include <gtest/gtest.h>

#include <zlib.h>

#include "analysis/AnalysisPacket.h"
#include "analysis/MarketAnalysisServer.h"
#include "quoteserver/QuotePacket.h"

using namespace feedstore;

namespace {

// Reads the bytes as unsigned, so E9 splits into the digits 14 and 9; as a signed char it would
// give a negative index.
std::string hex(const std::string& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty())
            out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// A packet as the server sends it: signed check of head and body.
std::string received(uint16_t messageId, int64_t requestId, const std::string& body,
                     uint8_t compressed = 0, uint32_t inflated = 0)
{
    // The head starts as zeros and its fields are written at fixed offsets: 0, message id at 2,
    // request id at 4, body length at 12, compressed flag at 16, inflated length at 17, 21 bytes
    // in all.
    std::string bytes(kAnalysisHeadSize, '\0');
    // Writes the highest byte first: put(2, 1021, 2) stores 03 FD.
    auto put = [&](size_t at, uint64_t value, int width) {
        for (int i = 0; i < width; ++i)
            bytes[at + i] = static_cast<char>(value >> (8 * (width - 1 - i)));
    };
    put(0, 1001, 2);
    put(2, messageId, 2);
    put(4, static_cast<uint64_t>(requestId), 8);
    put(12, body.size(), 4);
    bytes[16] = static_cast<char>(compressed);
    put(17, inflated, 4);
    bytes += body;
    // Taken after the body is appended, so it covers the inflated length and flag as well as the
    // data.
    const int check = util::packageCheckSumSigned(bytes.data(), static_cast<int>(bytes.size()));
    std::string tail(4, '\0');
    // The cast to unsigned makes the shift plain for negative checks: -3 becomes FF FF FF FD.
    for (int i = 0; i < 4; ++i)
        tail[i] = static_cast<char>(static_cast<uint32_t>(check) >> (8 * (3 - i)));
    return bytes + tail;
}

// Builds body fields, highest byte first: be(5, 4) is 00 00 00 05.
std::string be(uint64_t value, int width)
{
    std::string out;
    for (int i = width - 1; i >= 0; --i)
        out.push_back(static_cast<char>(value >> (8 * i)));
    return out;
}

} // namespace

// The last four bytes are the byte sum modulo 256. For the heartbeat 3 + 233 + 120 = 356, which
// leaves 100, or 64 in hex; for request id -1 the eight FF bytes bring the sum to 2511, which
// leaves 207, or CF.
TEST(AnalysisPacketTest, SentPacketsByteForByte)
{
    const struct {
        const char* name;
        std::string bytes;
        const char* expected;
    } cases[] = {
        {"heartbeat", encodeAnalysisPacket(120, 0),
         "03 E9 00 78 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 64"},
        {"subscription with request id -1", encodeAnalysisPacket(1000, -1),
         "03 E9 03 E8 FF FF FF FF FF FF FF FF 00 00 00 00 00 00 00 00 00 00 00 00 CF"},
        {"day request", encodeAnalysisPacket(1020, 7, timeValues(20240605000000000ll).data(), 8),
         "03 E9 03 FC 00 00 00 00 00 00 00 07 00 00 00 08 00 00 00 00 00 00 47 E8 B9 17 10 "
         "62 00 00 00 00 6B"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hex(c.bytes), c.expected) << c.name;
    // 21 bytes of head, 8 of body and 4 of check make 33; a 16-byte body makes 41.
    EXPECT_EQ(encodeAnalysisPacket(1020, 1, timeValues(1).data(), 8).size(), 33u);
    EXPECT_EQ(encodeAnalysisPacket(1080, 1, timeValues(1, 2).data(), 16).size(), 41u);
    char identity[16] = {};
    EXPECT_EQ(encodeAnalysisPacket(100, 1, identity, 16).size(), 41u);

    // Identities: 16 characters go whole and without a terminating zero; 17 lose the first.
    EXPECT_EQ(analysisLoginIdentity("QV", "1234567890123"), "QV_1234567890123");
    EXPECT_EQ(analysisLoginIdentity("QVX", "1234567890123"), "VX_1234567890123");
    EXPECT_EQ(analysisLoginIdentity("QV", "7"), "QV_7");
}

TEST(AnalysisPacketTest, ReceivedChecksAreSignedAndEmptyBodiesUnchecked)
{
    // Bytes whose signed sum is -259 carry FF FF FF FD; a sent packet would carry 253.
    const char sum259[] = {'\x80', '\x80', '\xFD'}; // -128 -128 -3 = -259
    // The remainder keeps the sign: -259 is -256 and -3. Read unsigned, the same bytes sum to 128
    // + 128 + 253 = 509, which leaves 253.
    EXPECT_EQ(util::packageCheckSumSigned(sum259, 3), -3);
    EXPECT_EQ(util::packageCheckSum(sum259, 3), 253);

    AnalysisReceiver receiver;
    // Kept small on purpose: the capacity check at the end compares against these 64 bytes.
    receiver.reserve(64);
    AnalysisPackage package;
    std::string reason;
    // Empty body, wrong check: accepted.
    std::string empty = received(1031, 5, "");
    // Spoils the last check byte, which has no effect while the body is empty.
    empty[empty.size() - 1] ^= 0x55;
    size_t position = 0;
    ASSERT_EQ(receiver.collect(empty.data(), empty.size(), position, package, reason),
              AnalysisReceiver::Step::Complete);
    EXPECT_EQ(package.key(), 5);
    // A receiver takes the next packet only from a fresh start, hence a reset between the cases
    // that share it.
    receiver.reset();
    // A request id with high bits set is keyed by its low 32 bits.
    const std::string high = received(1021, (int64_t(0x12345678) << 32) | 9, "x");
    position = 0;
    ASSERT_EQ(receiver.collect(high.data(), high.size(), position, package, reason),
              AnalysisReceiver::Step::Complete);
    EXPECT_EQ(package.key(), 9);
    receiver.reset();
    // A non-empty body with a wrong check puts the stream out of step.
    std::string bad = received(1021, 1, "abc");
    bad[bad.size() - 1] ^= 1;
    position = 0;
    EXPECT_EQ(receiver.collect(bad.data(), bad.size(), position, package, reason),
              AnalysisReceiver::Step::OutOfStep);
    EXPECT_NE(reason.find("nCheckNum"), std::string::npos);
    // A head announcing more than 64 MiB is out of step before anything is allocated.
    std::string huge = received(1021, 1, "");
    // Offset 12 is the highest byte of the body length, so 0x10 there announces 0x10000000 bytes,
    // or 256 MiB.
    huge[12] = '\x10';
    position = 0;
    EXPECT_EQ(receiver.collect(huge.data(), huge.size(), position, package, reason),
              AnalysisReceiver::Step::OutOfStep);
    EXPECT_LE(receiver.capacity(), 64u);
}

TEST(AnalysisPacketTest, BodyLayouts)
{
    // 8 + 4 + 4 bytes of time and counts, 2 bytes holding the number of bands, then 4 bytes for
    // each band: 18 + 2 * 4 = 26.
    const std::string distribution = be(20240605150000000ull, 8) + be(1200, 4) + be(800, 4) +
                                     be(2, 2) + be(5, 4) + be(static_cast<uint32_t>(-1), 4);
    DistributionOfFluctuations record;
    std::string reason;
    ASSERT_TRUE(decodeDistribution(distribution.data(), distribution.size(), record, reason));
    EXPECT_EQ(record.time, 20240605150000000ll);
    EXPECT_EQ(record.riseCount, 1200);
    EXPECT_EQ(record.fallCount, 800);
    EXPECT_EQ(record.rangeCounts, (std::vector<int32_t>{5, -1}));
    // 18 bytes with n = 0: no bands; a body under 18 bytes: the all-zero record.
    EXPECT_FALSE(decodeDistribution(distribution.data(), 18, record, reason))
        << "2 bands announced";
    // Keeps the first 16 bytes and replaces the band count with 0, so 18 bytes are now complete.
    const std::string noBands = distribution.substr(0, 16) + be(0, 2);
    ASSERT_TRUE(decodeDistribution(noBands.data(), noBands.size(), record, reason));
    EXPECT_TRUE(record.rangeCounts.empty());
    // Too short even for the fixed part, yet a success: the values decoded before must not remain
    // in the record.
    ASSERT_TRUE(decodeDistribution(distribution.data(), 5, record, reason));
    EXPECT_EQ(record.time, 0);
    // Shorter than 18 + 4n: malformed.
    EXPECT_FALSE(decodeDistribution(distribution.data(), 18 + 4, record, reason));

    // A 2-byte count, then 20 bytes for each entry (8 + 4 + 4 + 4), 42 bytes for two. The entries
    // use different values, so a shifted field would show.
    const std::string trend = be(2, 2) + be(1, 8) + be(10, 4) + be(2, 4) + be(7, 4) + be(2, 8) +
                              be(11, 4) + be(3, 4) + be(8, 4);
    std::vector<TrendOfFluctuations> trends;
    ASSERT_TRUE(decodeTrendList(trend.data(), trend.size(), trends, reason));
    ASSERT_EQ(trends.size(), 2u);
    EXPECT_EQ(trends[1].limitUpCount, 11);
    EXPECT_EQ(trends[1].nonOneWordLimitUpCount, 8);
    EXPECT_FALSE(decodeTrendList(trend.data(), trend.size() - 1, trends, reason));
    // No bytes at all, not even the count, is an empty list and not an error.
    EXPECT_TRUE(decodeTrendList(trend.data(), 0, trends, reason));
    EXPECT_TRUE(trends.empty());

    // Here an entry takes 16 bytes, so one entry with its count makes 18; cutting 4 bytes below
    // removes the last field.
    const std::string strength = be(1, 2) + be(3, 8) + be(40, 4) + be(9, 4);
    std::vector<StrengthAnalysis> strengths;
    ASSERT_TRUE(decodeStrengthList(strength.data(), strength.size(), strengths, reason));
    ASSERT_EQ(strengths.size(), 1u);
    EXPECT_EQ(strengths[0].limitUpCount3Days, 40);
    EXPECT_EQ(strengths[0].limitDownCount3Days, 9);
    EXPECT_FALSE(decodeStrengthList(strength.data(), strength.size() - 4, strengths, reason));
}

TEST(AnalysisPacketTest, SplitsAtEveryByteAndTwoPacketsInOneChunk)
{
    std::string plain = "0123456789abcdef0123456789abcdef";
    std::string packed(compressBound(plain.size()), '\0');
    // In and out: the room available before the call, the bytes actually used after it.
    uLongf packedSize = packed.size();
    ASSERT_EQ(compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                       reinterpret_cast<const Bytef*>(plain.data()), plain.size()),
              Z_OK);
    packed.resize(packedSize);
    const std::string stream = received(1021, 3, "first") +
                               received(1051, 4, packed, 1, static_cast<uint32_t>(plain.size()));
    // Both ends are included, so the first and last rounds have one empty chunk. The first packet
    // is 21 + 5 + 4 = 30 bytes, so cut 30 falls exactly between the two.
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        AnalysisReceiver receiver;
        // Less than the 21 bytes of a head, so the reserved room cannot hold even the smallest
        // packet.
        receiver.reserve(8);
        std::vector<std::string> bodies;
        // position starts again for each chunk, while the receiver carries the unfinished packet
        // from the first to the second.
        for (const std::string& chunk : {stream.substr(0, cut), stream.substr(cut)}) {
            size_t position = 0;
            while (position < chunk.size()) {
                AnalysisPackage package;
                std::string reason;
                const auto step =
                    receiver.collect(chunk.data(), chunk.size(), position, package, reason);
                ASSERT_NE(step, AnalysisReceiver::Step::OutOfStep) << cut << " " << reason;
                if (step == AnalysisReceiver::Step::Incomplete)
                    break;
                const char* body = package.body;
                uint32_t length = package.bodyLength;
                if (package.compressed) {
                    ASSERT_TRUE(receiver.inflate(package, body, length, reason)) << reason;
                }
                // Copies the bytes out before the reset, after which the package is no longer to
                // be used.
                bodies.emplace_back(body, length);
                receiver.reset();
            }
        }
        EXPECT_EQ(bodies, (std::vector<std::string>{"first", plain})) << "cut at " << cut;
    }
    // An inflated length the head lies about is dropped, even when zlib succeeds.
    AnalysisReceiver receiver;
    // Announces 33 bytes where 32 come out.
    const std::string lying = received(1051, 4, packed, 1, static_cast<uint32_t>(plain.size() + 1));
    size_t position = 0;
    AnalysisPackage package;
    std::string reason;
    // The check was computed over the head that lies, so the frame passes; only inflate can notice
    // the difference.
    ASSERT_EQ(receiver.collect(lying.data(), lying.size(), position, package, reason),
              AnalysisReceiver::Step::Complete);
    const char* body = nullptr;
    uint32_t length = 0;
    EXPECT_FALSE(receiver.inflate(package, body, length, reason));
}
