// Packets of the market-analysis and push-message servers: a 21-byte big-endian head (tag 1001,
// message id, 64-bit request id, body length, compression flag, inflated length), the body
// (plain or a zlib stream) and a 4-byte check. Sent packets carry the unsigned byte sum of head
// and body modulo 256; received ones the signed sum's remainder (checked when the body is not
// empty). The check sums are those of the quote server packets (quoteserver/QuotePacket.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datacenter/IMarketAnalysis.h"

namespace feedstore {

class QuoteConnection;

constexpr int kAnalysisHeadSize = 21;
constexpr int kAnalysisCheckSize = 4;
constexpr uint16_t kAnalysisProtocolTag = 1001;
// Largest body taken from a server (plain or inflated): a head announcing more is a stream out
// of step.
constexpr uint32_t kMaxAnalysisBodyLength = 64u << 20;

// One received packet while it is dispatched; the body points into the receiver's buffer.
struct AnalysisPackage {
    uint16_t tag = kAnalysisProtocolTag;
    uint16_t messageId = 0;
    int64_t requestId = 0;
    uint32_t bodyLength = 0;
    uint8_t compressed = 0;
    uint32_t inflatedLength = 0;
    const char* body = nullptr;
    int32_t check = 0;

    void decodeHead(const char* head); // 21 bytes
    // The request id the client keys packets by: the low 32 bits.
    int key() const { return static_cast<int>(static_cast<uint32_t>(requestId)); }
};

// The bytes of a packet to send: head (request id sign-extended to 64 bits), body, check.
std::string encodeAnalysisPacket(uint16_t messageId, int32_t requestId, const char* body = nullptr,
                                 uint32_t bodyLength = 0);
// A body of 64-bit time values, big-endian.
std::string timeValues(int64_t first);
std::string timeValues(int64_t first, int64_t second);

// Cuts the received byte stream back into packets; fed on the socket's reading thread only.
class AnalysisReceiver {
public:
    enum class Step {
        Incomplete, // every byte was taken; the packet goes on in the next chunk
        Complete,   // a whole packet with a good check is in the out package
        OutOfStep,  // the stream cannot be followed any more: the connection must end
    };

    void reserve(size_t capacity);
    void release();
    void reset();

    Step collect(const char* data, size_t count, size_t& position, AnalysisPackage& out,
                 std::string& reason);
    // A compressed body inflated into this receiver's own buffer; false with a reason when
    // zlib fails, the length differs from the head's or is impossible (checked before anything
    // is allocated).
    bool inflate(const AnalysisPackage& package, const char*& body, uint32_t& length,
                 std::string& reason);

    size_t capacity() const { return m_buffer.size(); }
    size_t collected() const { return m_filled; }

private:
    bool take(const char* data, size_t count, size_t& position, size_t until);

    std::vector<char> m_buffer;
    std::vector<char> m_inflated;
    size_t m_filled = 0;
    AnalysisPackage m_head;
};

// Body decoders. A body that does not hold what it announces is malformed: false with a reason.
// A distribution body shorter than its 18-byte head is the all-zero record (what the server
// sends for a day without data); an empty list body is an empty list.
bool decodeDistribution(const char* body, uint32_t length, DistributionOfFluctuations& out,
                        std::string& reason);
bool decodeTrendList(const char* body, uint32_t length, std::vector<TrendOfFluctuations>& out,
                     std::string& reason);
bool decodeStrengthList(const char* body, uint32_t length, std::vector<StrengthAnalysis>& out,
                        std::string& reason);

// Starts the repeated 21-byte heartbeat (message 120) on a freshly connected socket of the
// market-analysis or push-message server; a failure is logged under `where` and names the server.
common::Result startAnalysisHeartbeat(QuoteConnection& socket, const common::QuoteServerInfo& server,
                                      const char* where);

} // namespace feedstore
