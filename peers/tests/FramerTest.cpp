/*
 * Pins the wire format of the packet framers byte by byte and how they treat split, damaged and
 * oversized input. Most tests encode a message, alter or cut the bytes, and feed them to a framer
 * that collects finished messages in a vector. The feed result separates three outcomes: Ok,
 * Dropped for a packet thrown away while the stream goes on, and Broken for a length that cannot
 * be accepted. Body compression is tested apart from the framers, against zlib itself.
 */
#include "peerkit/Framer.h"

#include <gtest/gtest.h>

#include <zlib.h>

using namespace peerkit;

namespace {

std::string hex(const std::string& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    // The loop variable has to be unsigned: a plain char may be signed, and a byte such as E9
    // would then shift to a negative index into digits.
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

TEST(QuoteFramerTest, HeartbeatHasTheFixedBytes)
{
    CheckedPacketFramer framer;
    // A 17-byte head and a 4-byte check. 0078 is message 120 and the next 13 bytes are zero. The
    // check is the low byte of the head's sum: 03 + E9 + 78 is 356, and 356 - 256 = 100, or 64 in
    // hex.
    EXPECT_EQ(hex(framer.encode(PeerMessage::make(120, ""), false)),
              "03E90078" + std::string(26, '0') + "00000064");
}

TEST(QuoteFramerTest, EncodesTheHeadBigEndian)
{
    PeerMessage login = PeerMessage::make(100, std::string(48, 'u'), 0x01020304);
    std::string bytes = CheckedPacketFramer().encode(login, false);
    ASSERT_EQ(bytes.size(), 17u + 48u + 4u);
    // In order: 03E9, message id 0064 (100), request id 01020304, body length 00000030 (48), then
    // five zero bytes for a body that is not compressed.
    EXPECT_EQ(hex(bytes.substr(0, 17)), "03E9006401020304000000300000000000");
    EXPECT_EQ(static_cast<unsigned char>(bytes[bytes.size() - 1]),
              byteSumCheck(bytes.data(), 17 + 48));
    EXPECT_EQ(hex(bytes.substr(bytes.size() - 4, 3)), "000000");
}

TEST(QuoteFramerTest, SplitAtEveryByteReassemblesInOrder)
{
    CheckedPacketFramer encoder;
    const std::string stream =
        encoder.encode(PeerMessage::make(1001, "alpha", 1), false) +
        encoder.encode(PeerMessage::make(120, ""), false) +
        encoder.encode(PeerMessage::make(1031, std::string(300, '\x7f'), 3), false);
    // The stream is 26 + 21 + 321 = 368 bytes, so the cuts fall inside heads, bodies and checks,
    // and at 26 and 47 exactly between packets. A new framer for each cut keeps leftovers of one
    // round out of the next.
    for (size_t cut = 1; cut < stream.size(); ++cut) {
        CheckedPacketFramer framer;
        std::vector<PeerMessage> out;
        std::string error;
        ASSERT_EQ(framer.feed(stream.data(), cut, out, error), FeedResult::Ok);
        // The second feed uses the same vector, and feed appends to it: with a cut past byte 26,
        // "alpha" is already there from the first call.
        ASSERT_EQ(framer.feed(stream.data() + cut, stream.size() - cut, out, error),
                  FeedResult::Ok);
        ASSERT_EQ(out.size(), 3u) << "cut at " << cut;
        EXPECT_EQ(out[0].body, "alpha");
        EXPECT_EQ(out[1].messageId, 120u);
        EXPECT_EQ(out[2].requestId, 3u);
        EXPECT_EQ(out[2].body, std::string(300, '\x7f'));
    }
}

TEST(QuoteFramerTest, ChecksDecideWhatIsAccepted)
{
    CheckedPacketFramer encoder;
    std::string good = encoder.encode(PeerMessage::make(1001, "body"), false);
    std::string upperByte = good;
    upperByte[upperByte.size() - 2] = 1; // low byte right, an upper byte set
    // Passing true as the second argument makes encode write a check that does not match, which is
    // how the tests here get a damaged packet of the right length.
    std::string wrong = encoder.encode(PeerMessage::make(1001, "body"), true);
    std::string emptyBody = encoder.encode(PeerMessage::make(120, ""), false);
    // Overwrites the whole check. A packet without a body is accepted whatever its check says,
    // unlike one with a body, where all four bytes have to match.
    emptyBody.replace(emptyBody.size() - 4, 4, "\xAA\xBB\xCC\xDD", 4);

    const struct {
        const char* name;
        std::string bytes;
        FeedResult result;
        size_t messages;
    } cases[] = {
        {"good", good, FeedResult::Ok, 1},
        {"upper byte of the check set", upperByte, FeedResult::Dropped, 0},
        {"wrong check", wrong, FeedResult::Dropped, 0},
        {"empty body with any check", emptyBody, FeedResult::Ok, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CheckedPacketFramer framer;
        std::vector<PeerMessage> out;
        std::string error;
        EXPECT_EQ(framer.feed(c.bytes.data(), c.bytes.size(), out, error), c.result);
        EXPECT_EQ(out.size(), c.messages);
        // After a dropped packet the framer starts afresh.
        out.clear();
        // Same framer, not a new one: bytes left over from the dropped packet would spoil this
        // good one.
        EXPECT_EQ(framer.feed(good.data(), good.size(), out, error), FeedResult::Ok);
        EXPECT_EQ(out.size(), 1u);
    }
}

TEST(QuoteFramerTest, ABadPacketAmongGoodOnesIsDroppedAlone)
{
    CheckedPacketFramer encoder;
    const std::string stream = encoder.encode(PeerMessage::make(1001, "one"), false) +
                               encoder.encode(PeerMessage::make(1001, "bad"), true) +
                               encoder.encode(PeerMessage::make(1001, "three"), false);
    CheckedPacketFramer framer;
    std::vector<PeerMessage> out;
    std::string error;
    // One feed call covers all three packets, so Dropped tells that at least one was lost, not
    // that nothing came out. Callers still have to handle the messages in out.
    EXPECT_EQ(framer.feed(stream.data(), stream.size(), out, error), FeedResult::Dropped);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].body, "one");
    EXPECT_EQ(out[1].body, "three");
    EXPECT_NE(error.find("check of message 1001"), std::string::npos);
}

TEST(QuoteFramerTest, OversizedLengthBreaksTheStream)
{
    PacketLayout layout;
    layout.maxBodyLength = 1000;
    CheckedPacketFramer framer(layout);
    std::string bytes =
        CheckedPacketFramer().encode(PeerMessage::make(1001, std::string(1001, 'x')), false);
    std::vector<PeerMessage> out;
    std::string error;
    // Only the 17 head bytes are fed. The declared 1001 is over the limit of 1000, and the framer
    // has to refuse it from the head alone instead of waiting for the body.
    EXPECT_EQ(framer.feed(bytes.data(), 17, out, error), FeedResult::Broken);
    EXPECT_NE(error.find("1001"), std::string::npos);
}

TEST(AnalysisFramerTest, WideHeadAndSignedChecksOut)
{
    CheckedPacketFramer framer(PacketLayout::analysis());
    PeerMessage push = PeerMessage::make(1001, "\xF0\xF1", 0x0000000100000002ull);
    std::string bytes = framer.encode(push, false);
    ASSERT_EQ(bytes.size(), 21u + 2u + 4u);
    // The request id takes eight bytes here instead of four, which makes the head 21 bytes long.
    // The other fields keep their order and sizes.
    EXPECT_EQ(hex(bytes.substr(0, 21)), "03E903E90000000100000002000000020000000000");
    // The check follows the 21-byte head and 2-byte body, at offsets 23 to 26, high byte first.
    // Without the casts a negative char would be sign-extended and overwrite the higher bytes in
    // the OR.
    int32_t check = (static_cast<unsigned char>(bytes[23]) << 24) |
                    (static_cast<unsigned char>(bytes[24]) << 16) |
                    (static_cast<unsigned char>(bytes[25]) << 8) |
                    static_cast<unsigned char>(bytes[26]);
    EXPECT_EQ(check, signedByteSumCheck(bytes.data(), 23));
    EXPECT_LT(check, 0); // the two high bytes make the signed sum negative

    // What a client sends (unsigned sums) is read back.
    PacketLayout clientSide = PacketLayout::analysis();
    // The flag governs only the checks a framer writes. The receiving framer above still has it
    // on, yet it must accept this unsigned check.
    clientSide.signedCheckOut = false;
    std::string sent = CheckedPacketFramer(clientSide).encode(push, false);
    std::vector<PeerMessage> out;
    std::string error;
    EXPECT_EQ(framer.feed(sent.data(), sent.size(), out, error), FeedResult::Ok);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].requestId, 0x0000000100000002ull);
}

TEST(LengthPrefixFramerTest, RoundTripAndImpossibleLengths)
{
    LengthPrefixFramer framer(1000);
    std::string stream = framer.encode(PeerMessage::make(7, "one"), false) +
                         framer.encode(PeerMessage::make(8, ""), false);
    std::vector<PeerMessage> out;
    std::string error;
    // Feeding single bytes splits the length field as well as the rest, and each partial state has
    // to report Ok.
    for (char c : stream)
        ASSERT_EQ(framer.feed(&c, 1, out, error), FeedResult::Ok);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].messageId, 7u);
    EXPECT_EQ(out[0].body, "one");
    EXPECT_EQ(out[1].body, "");

    // The first declares a length of 1, too small to be accepted; the second declares 0x1000 =
    // 4096, over the limit of 1000. The explicit sizes keep the zero bytes, at which a plain
    // literal would end.
    const std::string impossible[] = {std::string("\0\0\0\1x", 5), std::string("\0\0\x10\0", 4)};
    for (const auto& bytes : impossible) {
        LengthPrefixFramer fresh(1000);
        EXPECT_EQ(fresh.feed(bytes.data(), bytes.size(), out, error), FeedResult::Broken);
    }
}

TEST(CompressBodyTest, InflatesBackToTheBody)
{
    PeerMessage packed = PeerMessage::make(1001, std::string(5000, 'q'));
    ASSERT_TRUE(compressBody(packed));
    EXPECT_EQ(packed.compressed, 1);
    EXPECT_EQ(packed.inflatedLength, 5000u);
    EXPECT_LT(packed.body.size(), 200u);
    std::string inflated(5000, '\0');
    // In and out for uncompress: the room in the buffer before the call, the bytes written after
    // it. A shorter result would leave zero bytes in the buffer and fail the comparison below.
    uLongf size = 5000;
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(inflated.data()), &size,
                         reinterpret_cast<const Bytef*>(packed.body.data()), packed.body.size()),
              Z_OK);
    EXPECT_EQ(inflated, std::string(5000, 'q'));
}

} // namespace
