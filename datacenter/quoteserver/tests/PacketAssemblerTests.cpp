// Reassembly of the received stream: splits at every byte, checks, impossible heads, inflation.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <zlib.h>

#include "quoteserver/PacketAssembler.h"
#include "quoteserver/WireBytes.h"

using namespace feedstore;

namespace {

// Frames one packet through buildPacket as 17 head bytes, the body and a 4-byte check, so an empty
// body gives 21 bytes. The head's body length is set from the body here. Tests that need a broken
// packet edit the returned bytes afterwards.
std::string packet(uint16_t messageId, uint32_t requestId, const std::string& body)
{
    Package head;
    head.messageId = messageId;
    head.requestId = requestId;
    head.bodyLength = static_cast<uint32_t>(body.size());
    const DataPackage framed = buildPacket(head, body.data(), static_cast<int>(body.size()));
    return std::string(framed.bytes.begin(), framed.bytes.end());
}

// What one assembler yielded across several feed calls: message ids with their bodies in arrival
// order, and how often the stream was refused.
struct Collected {
    std::vector<std::pair<uint16_t, std::string>> packets;
    int outOfStep = 0;
};

// Feeds chunks as the client does: every complete packet is taken, the rest waits.
void feed(PacketAssembler& assembler, const std::string& chunk, Collected& collected)
{
    // collect advances position through its reference, so one chunk can hold several packets, or
    // just part of one. An empty chunk never enters the loop.
    int position = 0;
    while (position < static_cast<int>(chunk.size())) {
        Package package;
        std::string reason;
        const auto step = assembler.collect(chunk.data(), static_cast<int>(chunk.size()), position,
                                            package, reason);
        // The part received so far stays in the assembler, and the next call to feed carries on
        // from it.
        if (step == PacketAssembler::Step::Incomplete)
            return;
        // The rest of the chunk is dropped, since nothing after a refused packet can be trusted to
        // start at a packet boundary.
        if (step == PacketAssembler::Step::OutOfStep) {
            ++collected.outOfStep;
            return;
        }
        // The body is copied by pointer and length, so zero bytes inside it survive, and the copy
        // is made before reset readies the assembler for the next packet.
        collected.packets.emplace_back(package.messageId,
                                       std::string(package.body, package.bodyLength));
        assembler.reset();
    }
}

} // namespace

TEST(PacketAssemblerTest, TwoPacketsSplitAtEveryByteComeOutWholeAndInOrder)
{
    const std::string stream =
        packet(1031, 5, "first body") + packet(120, 0, "") + packet(1011, 6, std::string(300, 'x'));
    // The stream is 31 + 21 + 321 = 373 bytes. The first cut takes every position from 0 to 373,
    // and the second moves on from it in steps of 7 to keep the number of runs down. Equal cuts,
    // or a cut at either end, also feed empty chunks.
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        for (size_t second = cut; second <= stream.size(); second += 7) {
            PacketAssembler assembler;
            Collected collected;
            feed(assembler, stream.substr(0, cut), collected);
            feed(assembler, stream.substr(cut, second - cut), collected);
            feed(assembler, stream.substr(second), collected);
            ASSERT_EQ(collected.packets.size(), 3u) << "cuts at " << cut << " and " << second;
            EXPECT_EQ(collected.packets[0],
                      std::make_pair(uint16_t(1031), std::string("first body")));
            EXPECT_EQ(collected.packets[1].first, 120);
            EXPECT_EQ(collected.packets[2].second, std::string(300, 'x'));
            EXPECT_EQ(collected.outOfStep, 0);
        }
    }
}

TEST(PacketAssemblerTest, EmptyBodyIsTakenWhateverItsCheck)
{
    std::string bare = packet(120, 0, "");
    // With no body the check follows the head directly, at offset 17.
    bare.replace(17, 4, "\x12\x34\x56\x78");
    PacketAssembler assembler;
    Collected collected;
    feed(assembler, bare, collected);
    EXPECT_EQ(collected.packets.size(), 1u);
}

TEST(PacketAssemblerTest, BrokenStreamsAreOutOfStep)
{
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string wholeTail = packet(1011, 1, std::string(5, '\0'));
    // The tail 00 00 01 xx matches the byte sum in its lowest byte only.
    wholeTail[wholeTail.size() - 2] = '\x01';
    std::string badSum = packet(1011, 1, "abc");
    // The check is big-endian, so its last byte holds the sum; one more makes it wrong whatever
    // the sum was.
    badSum.back() = static_cast<char>(badSum.back() + 1);
    std::string tag = packet(1011, 1, "abc");
    tag[0] = '\x00';
    std::string huge = packet(1011, 1, "");
    // Offset 8 is the body length, after the tag (2), message id (2) and request id (4). The value
    // is one byte over the 64 MiB limit.
    wire::writeU32(huge.data() + 8, (64u << 20) + 1);
    const std::vector<Case> cases = {
        {"upper check byte set", wholeTail},
        {"wrong sum", badSum},
        {"tag other than 1001", tag},
        {"body over 64 MiB", huge},
    };
    for (const auto& c : cases) {
        PacketAssembler assembler;
        Collected collected;
        // A good heartbeat follows each broken packet and must not come out either.
        feed(assembler, c.bytes + packet(120, 0, ""), collected);
        EXPECT_EQ(collected.outOfStep, 1) << c.what;
        EXPECT_TRUE(collected.packets.empty()) << c.what;
        EXPECT_EQ(assembler.collected(), 0u) << c.what;
    }
}

TEST(PacketAssemblerTest, AnnouncedLengthIsNotAllocatedBeforeTheBytesCome)
{
    std::string head = packet(1011, 1, "");
    wire::writeU32(head.data() + 8, 60u << 20); // 60 MiB announced, 100 bytes sent
    // Cuts the check off, so that the 100 bytes after the head count as the start of the body. 60
    // MiB is under the 64 MiB limit, so the length itself is acceptable and the packet merely
    // waits.
    head.resize(17);
    head += std::string(100, 'z');
    PacketAssembler assembler;
    Collected collected;
    feed(assembler, head, collected);
    EXPECT_TRUE(collected.packets.empty());
    // Only 117 bytes arrived, so the buffer has to grow with the bytes received, not with the
    // length the head claims.
    EXPECT_LT(assembler.capacity(), 4096u);
}

TEST(PacketAssemblerTest, InflationChecksTheAnnouncedLength)
{
    const std::string plain(1000, 'q');
    std::string compressed(compressBound(plain.size()), '\0');
    uLongf size = compressed.size();
    ASSERT_EQ(compress(reinterpret_cast<Bytef*>(compressed.data()), &size,
                       reinterpret_cast<const Bytef*>(plain.data()), plain.size()),
              Z_OK);
    // compress changes size from the room available to the bytes written; without the cut the
    // stream would carry trailing zeros.
    compressed.resize(size);

    PacketAssembler assembler;
    Package package;
    package.compressed = 1;
    package.body = compressed.data();
    package.bodyLength = static_cast<uint32_t>(compressed.size());
    const char* body = nullptr;
    uint32_t length = 0;
    std::string reason;

    package.uncompressedLength = 1000;
    ASSERT_TRUE(assembler.inflate(package, body, length, reason));
    EXPECT_EQ(std::string(body, length), plain);

    package.uncompressedLength = 999; // one byte short of what the stream holds
    EXPECT_FALSE(assembler.inflate(package, body, length, reason));
    package.uncompressedLength = 64u << 20; // more than any stream of this size can give
    // Deflate expands at most about 1032 times, so even the roughly 1 KB that compressBound allows
    // here could give only about 1 MiB.
    EXPECT_FALSE(assembler.inflate(package, body, length, reason));
    EXPECT_NE(reason.find("impossible"), std::string::npos);
}
