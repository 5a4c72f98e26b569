// Framing of the peers' TCP protocols: cuts received bytes into messages and builds the bytes of
// messages to send. One framer object per connection (it keeps the partial message).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace peerkit {

// A message as handlers see it; the head fields a protocol does not carry stay 0.
struct PeerMessage {
    uint16_t tag = 1001;
    uint32_t messageId = 0;
    uint64_t requestId = 0;
    uint8_t compressed = 0;
    uint32_t inflatedLength = 0;
    std::string body;
    uint32_t check = 0; // the check value as received (0 when the protocol has none)

    static PeerMessage make(uint32_t id, std::string body = {}, uint64_t request = 0)
    {
        PeerMessage out;
        out.messageId = id;
        out.requestId = request;
        out.body = std::move(body);
        return out;
    }
};

enum class FeedResult {
    Ok,      // zero or more complete messages were appended
    Dropped, // a message failed its check and was dropped; the messages around it count
    Broken,  // the stream cannot be framed any more (oversized or impossible length)
};

class IFramer {
public:
    virtual ~IFramer() = default;
    // Consumes all bytes; complete messages go to out in order. error explains a non-Ok result.
    virtual FeedResult feed(const char* data, size_t length, std::vector<PeerMessage>& out,
                            std::string& error) = 0;
    // The wire bytes of a message; corruptCheck writes a wrong check value on purpose.
    virtual std::string encode(const PeerMessage& message, bool corruptCheck) const = 0;
    // Where encode writes the 4-byte big-endian body length (-1: the framing has none); the
    // lying-length fault rewrites it there.
    virtual int lengthFieldOffset() const { return -1; }
};

using FramerFactory = std::function<std::unique_ptr<IFramer>()>;

// Sum of all bytes modulo 256.
uint32_t byteSumCheck(const char* data, size_t length);
// Every byte as a signed 8-bit value, summed, remainder of 256 with the sign of the sum.
int32_t signedByteSumCheck(const char* data, size_t length);

// Head layouts of the checked packet protocols: big-endian head {tag 2, message id 2, request
// id 4 or 8, body length 4, compressed flag 1, inflated length 4}, the body, and a 4-byte check
// over head and body. Received checks are byte sums in the low byte (upper bytes 0); packets
// with an empty body are accepted whatever their check holds.
struct PacketLayout {
    int requestIdWidth = 4;      // 4: 17-byte head (quote servers), 8: 21-byte head
    bool signedCheckOut = false; // checks sent to the client are signed byte sums
    uint32_t maxBodyLength = 64u << 20;

    int headSize() const { return 13 + requestIdWidth; }
    static PacketLayout quote() { return PacketLayout{}; }
    static PacketLayout analysis() { return PacketLayout{8, true}; }
};

class CheckedPacketFramer : public IFramer {
public:
    explicit CheckedPacketFramer(PacketLayout layout = PacketLayout::quote());
    FeedResult feed(const char* data, size_t length, std::vector<PeerMessage>& out,
                    std::string& error) override;
    std::string encode(const PeerMessage& message, bool corruptCheck) const override;
    int lengthFieldOffset() const override { return 4 + m_layout.requestIdWidth; }
    const PacketLayout& layout() const { return m_layout; }

private:
    void decodeHead(const char* head);

    PacketLayout m_layout;
    std::string m_pending; // bytes of the message being assembled
    PeerMessage m_head;
    uint32_t m_bodyLength = 0;
    bool m_haveHead = false;
};

// Generic framing for protocols without a checked head: a 4-byte big-endian length of what
// follows, a 2-byte big-endian message id, then the body.
class LengthPrefixFramer : public IFramer {
public:
    explicit LengthPrefixFramer(uint32_t maxLength = 64u << 20) : m_maxLength(maxLength) {}
    FeedResult feed(const char* data, size_t length, std::vector<PeerMessage>& out,
                    std::string& error) override;
    std::string encode(const PeerMessage& message, bool corruptCheck) const override;
    int lengthFieldOffset() const override { return 0; }

private:
    uint32_t m_maxLength;
    std::string m_pending;
};

FramerFactory quoteFramer();
FramerFactory analysisFramer();
FramerFactory lengthPrefixFramer();

// Replaces the body by its zlib stream and sets the compressed flag and inflated length.
bool compressBody(PeerMessage& message);

} // namespace peerkit
