// Packet head, check and framing: the byte vectors the server and the client agree on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quoteserver/QuotePacket.h"

using namespace feedstore;

namespace {
// As unsigned bytes, 0xE9 compares as 233 even where plain char is signed.
std::vector<unsigned char> bytesOf(const DataPackage& package)
{
    return std::vector<unsigned char>(package.bytes.begin(), package.bytes.end());
}
} // namespace

TEST(QuotePacketTest, HeartbeatIsTheFixedTwentyOneBytes)
{
    Package head;
    head.messageId = 120;
    // The last byte is the low byte of the sum of the head: 0x03 + 0xE9 + 0x78 = 356, and 356 -
    // 256 = 100 = 0x64.
    const std::vector<unsigned char> expected = {0x03, 0xE9, 0x00, 0x78, 0, 0, 0, 0, 0, 0,   0,
                                                 0,    0,    0,    0,    0, 0, 0, 0, 0, 0x64};
    EXPECT_EQ(bytesOf(buildHeadOnlyPacket(head)), expected);
}

TEST(QuotePacketTest, HeadFieldsAreBigEndianInTheirOrder)
{
    Package head;
    head.messageId = 2010;
    head.requestId = 0x01020304;
    // No body of this size exists; encodeHead writes only the head. Bytes that all differ within a
    // field reveal any swapped order.
    head.bodyLength = 0x0A0B0C0D;
    head.compressed = 1;
    head.uncompressedLength = 0x11223344;
    // 2 tag + 2 message id + 4 request id + 4 body length + 1 compressed flag + 4 uncompressed
    // length = 17.
    char buffer[17];
    ASSERT_EQ(head.encodeHead(buffer, sizeof buffer), 17);
    const std::vector<unsigned char> expected = {0x03, 0xE9, 0x07, 0xDA, 0x01, 0x02,
                                                 0x03, 0x04, 0x0A, 0x0B, 0x0C, 0x0D,
                                                 0x01, 0x11, 0x22, 0x33, 0x44};
    EXPECT_EQ(std::vector<unsigned char>(buffer, buffer + 17), expected);

    Package back;
    ASSERT_TRUE(back.decodeHead(buffer, 17));
    EXPECT_EQ(back.tag, 1001);
    EXPECT_EQ(back.messageId, 2010);
    EXPECT_EQ(back.requestId, 0x01020304u);
    EXPECT_EQ(back.bodyLength, 0x0A0B0C0Du);
    EXPECT_EQ(back.compressed, 1);
    EXPECT_EQ(back.uncompressedLength, 0x11223344u);
}

TEST(QuotePacketTest, ShortBuffersAreRefused)
{
    Package head;
    char buffer[16] = {};
    EXPECT_EQ(head.encodeHead(buffer, 16), -1);
    // One byte short, and nothing may be written, not even the fields that would fit.
    EXPECT_EQ(std::string(buffer, 16), std::string(16, '\0'));
    EXPECT_FALSE(head.decodeHead(buffer, 16));
}

TEST(QuotePacketTest, CheckSums)
{
    // 255 + 255 + 2 = 512, which is 0 in the low byte; read as signed, -1 - 1 + 2 is 0 as well.
    const char wrapped[] = {'\xFF', '\xFF', '\x02'};
    EXPECT_EQ(util::packageCheckSum(wrapped, 3), 0);
    EXPECT_EQ(util::packageCheckSumSigned(wrapped, 3), 0);
    const char high[] = {'\x80'};
    EXPECT_EQ(util::packageCheckSumSigned(high, 1), -128);
    EXPECT_EQ(util::packageCheckSum(high, 1), 128);
    // Lengths around the sixteen and sixty-four bytes summed at a time, bytes up to 0xFF, from
    // an odd start.
    std::string bytes;
    // i * 131 alone would repeat every 256 bytes; i / 7 breaks that period, so a block summed
    // twice or skipped is likelier to show.
    for (int i = 0; i < 5000; ++i)
        bytes.push_back(static_cast<char>((i * 131 + i / 7) & 0xFF));
    for (int length : {0, 1, 15, 16, 17, 31, 32, 33, 63, 64, 65, 79, 80, 127, 128, 129, 255, 4096,
                       4999}) {
        unsigned plain = 0;
        // The longest case, 4999 bytes from index 1, ends exactly at the last of the 5000.
        for (int i = 0; i < length; ++i)
            plain += static_cast<unsigned char>(bytes[static_cast<size_t>(i) + 1]);
        EXPECT_EQ(util::packageCheckSum(bytes.data() + 1, length), static_cast<int>(plain & 0xFF))
            << length;
    }
}

TEST(QuotePacketTest, BodyPacketsCarryTheirLengthAndCheck)
{
    Package head;
    head.messageId = 100;
    head.requestId = 7;
    head.bodyLength = 48;
    const std::string body(48, 'A');
    const DataPackage login = buildPacket(head, body.data(), 48);
    ASSERT_EQ(login.length(), 69);
    EXPECT_EQ(login.requestId, 7u);
    // The check covers the head and the body, 17 + 48 = 65 bytes, but not itself.
    const int sum = util::packageCheckSum(login.bytes.data(), 65);
    EXPECT_EQ(static_cast<unsigned char>(login.bytes[68]), sum);
    // Index 64 is the body's last byte and 65 and 66 are the upper check bytes, which stay zero.
    // The explicit length keeps the literal's zeros.
    EXPECT_EQ(std::string(login.bytes.data() + 64, 3), std::string("A\0\0", 3));

    // A message that serializes to nothing is a bare head with both lengths 0.
    const DataPackage empty = buildMessagePacket(head, std::string());
    // The head passed in still says 48 for its body length, so buildMessagePacket has to set the
    // lengths from the message itself.
    EXPECT_EQ(empty.length(), 21);
    Package back;
    back.decodeHead(empty.bytes.data(), 17);
    EXPECT_EQ(back.bodyLength, 0u);
    EXPECT_EQ(back.uncompressedLength, 0u);
}
