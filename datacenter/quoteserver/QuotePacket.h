// Packets of the main quote server: a 17-byte big-endian head, the body (plain or a zlib
// stream) and a 4-byte check, the byte sum of head and body modulo 256.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace feedstore {

constexpr int kQuoteHeadSize = 17;
constexpr int kQuoteCheckSize = 4;
constexpr uint16_t kQuoteProtocolTag = 1001;
// Largest body accepted from the server (plain or inflated); a head announcing more means the
// stream is out of step.
constexpr uint32_t kMaxQuoteBodyLength = 64u << 20;

struct Package {
    uint16_t tag = kQuoteProtocolTag;
    uint16_t messageId = 0;
    uint32_t requestId = 0;
    uint32_t bodyLength = 0;
    uint8_t compressed = 0;
    uint32_t uncompressedLength = 0;
    const char* body = nullptr; // inside the receive buffer, valid while the packet is handled
    uint32_t check = 0;

    // Writes the 17 head bytes; -1 (nothing written) when the buffer is shorter than 17.
    int encodeHead(char* buffer, int bufferLength) const;
    // Reads 17 head bytes; false when fewer are given.
    bool decodeHead(const char* bytes, int count);
};

// An outgoing framed packet and the request id of its head.
struct DataPackage {
    std::vector<char> bytes;
    uint32_t requestId = 0;
    int length() const { return static_cast<int>(bytes.size()); }
};

namespace util {
// Sum of the bytes as unsigned values, modulo 256.
int packageCheckSum(const char* bytes, int length);
// Sum of the bytes as signed values, remainder of 256 with the sum's sign (21-byte-head servers).
int packageCheckSumSigned(const char* bytes, int length);
} // namespace util

// Frames head and body: 17 + body length + 4 bytes with the head's body length as given by the
// caller. The check is written over the head and the body.
DataPackage buildPacket(const Package& head, const char* body, int bodyLength);
// A 21-byte packet without body (heartbeat, classification and short-term requests).
DataPackage buildHeadOnlyPacket(const Package& head);
// Frames a serialized protobuf message: both head lengths are set to its size.
DataPackage buildMessagePacket(Package head, const std::string& serialized);

} // namespace feedstore
