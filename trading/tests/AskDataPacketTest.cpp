// Quote request packets: head layout, codes by request type, filling between Begin and End.
#include "engine/AskDataPacket.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace trading;

namespace {

// Joins two bytes with the low one first, whatever the byte order of the machine: 0x0F, 0x02 gives
// 0x020F, or 527.
uint16_t read16(const uint8_t* at)
{
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

// Copies exactly six characters without a terminator, so the text passed in must have at least
// six.
CodeEntry entry(uint16_t market, const char* code)
{
    CodeEntry result;
    result.marketType = market;
    std::memcpy(result.code, code, 6);
    return result;
}

} // namespace

TEST(AskDataPacketTest, RealTimePacketFilledCodeByCode)
{
    CRealTimeExtPacket packet;
    EXPECT_EQ(packet.requestType(), 1);
    EXPECT_EQ(packet.packet(), nullptr);
    EXPECT_FALSE(packet.SetType(2)); // no packet yet
    ASSERT_EQ(packet.BeginCodes(3), 0);
    EXPECT_EQ(packet.SetCodeAt(0, entry(0x1101, "600000")), 0);
    EXPECT_EQ(packet.SetCodeAt(1, entry(0x1201, "000001")), 0);
    // The same entry given as two words, low byte first: 0x30301101 holds market 0x1101 and the
    // digits "00", and 0x30303030 holds the other four zeros.
    EXPECT_EQ(packet.SetCodeAtValues(2, 0x30301101u, 0x30303030u), 0);
    // Three codes were announced, so index 3 is one past the end.
    EXPECT_EQ(packet.SetCodeAt(3, entry(1, "999999")), -1);
    EXPECT_EQ(packet.SetCodeAt(-1, entry(1, "999999")), -1);
    EXPECT_EQ(packet.EndCodes(), 0);
    // A head of 20 bytes and three entries of 8 bytes, each a market of two bytes and a code of
    // six: 20 + 3 * 8 = 44.
    ASSERT_EQ(packet.size(), 44);
    const uint8_t* bytes = packet.packet();
    EXPECT_EQ(read16(bytes), 527);
    EXPECT_EQ(read16(bytes + 16), 3);
    for (int i = 2; i < 16; ++i)
        EXPECT_EQ(bytes[i], 0) << "head byte " << i;
    EXPECT_EQ(read16(bytes + 20), 0x1101);
    EXPECT_EQ(std::memcmp(bytes + 22, "600000", 6), 0);
    EXPECT_EQ(std::memcmp(bytes + 30, "000001", 6), 0);
    EXPECT_EQ(read16(bytes + 36), 0x1101);
    EXPECT_EQ(std::memcmp(bytes + 38, "000000", 6), 0);

    // A copy is needed because SetType rewrites the packet itself.
    uint8_t before[44];
    std::memcpy(before, bytes, sizeof before);
    EXPECT_EQ(packet.SetCodeAt(0, entry(9, "111111")), -1); // filling ended
    EXPECT_TRUE(packet.SetType(2));
    EXPECT_EQ(read16(packet.packet()), 2575);
    // Only the two bytes of the packet code change, and requestType still reports 1 afterwards.
    EXPECT_EQ(std::memcmp(packet.packet() + 2, before + 2, 42), 0);
    EXPECT_EQ(packet.requestType(), 1);
}

TEST(AskDataPacketTest, WholeListsAndSingleCodes)
{
    CRealTimeExtPacket packet;
    // Left open on purpose: SetCodes must replace a filling that was begun but not ended.
    ASSERT_EQ(packet.BeginCodes(5), 0);
    CodeEntry entries[] = {entry(1, "AAAAAA"), entry(2, "BBBBBB")};
    EXPECT_EQ(packet.SetCodes(entries, 2), 0); // shorter packet reuses the longer buffer
    ASSERT_EQ(packet.size(), 36);
    EXPECT_EQ(read16(packet.packet() + 16), 2);
    EXPECT_EQ(read16(packet.packet() + 28), 2);
    EXPECT_EQ(packet.SetCode("600036", 0x1101), 0);
    ASSERT_EQ(packet.size(), 28);
    EXPECT_EQ(read16(packet.packet() + 16), 1);
    EXPECT_EQ(std::memcmp(packet.packet() + 22, "600036", 6), 0);
    // A missing list gives -2, unlike the -1 of a bad index.
    EXPECT_EQ(packet.SetCodes(nullptr, 1), -2);
}

TEST(AskDataPacketTest, PacketCodesByRequestType)
{
    // The last three types, 0, 31 and -1, have no packet code and give 0.
    const std::pair<int, uint16_t> cases[] = {{1, 527},   {2, 2575}, {7, 1794},  {10, 769},
                                              {14, 1541}, {19, 517}, {24, 2066}, {28, 554},
                                              {30, 1548}, {0, 0},    {31, 0},    {-1, 0}};
    for (const auto& [type, code] : cases)
        EXPECT_EQ(packetCodeOfType(type), code) << "request type " << type;
}
