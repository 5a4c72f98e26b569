/*
 * Received bytes collect in a pending buffer; feed cuts complete messages off its front and leaves
 * a partial one for the next call. The checked framer decodes a head, waits until body and check
 * have arrived too, and then compares the check, while the length-prefix framer has just its
 * length to go by. Building a message is the reverse path and changes no framer state. Because
 * feed continues from what earlier calls left behind, bytes have to be fed in the order they were
 * received.
 */
#include "peerkit/Framer.h"

#include <zlib.h>

#include <cstring>

namespace peerkit {
namespace {

// Most significant byte first: the bytes 01 02 give 1 * 256 + 2 = 258. A width over 8 would shift
// the first bytes out of the value.
uint64_t readBig(const unsigned char* p, int width)
{
    uint64_t value = 0;
    for (int i = 0; i < width; ++i)
        value = (value << 8) | p[i];
    return value;
}

void writeBig(std::string& out, uint64_t value, int width)
{
    // The highest wanted byte goes out first; bits of value above width bytes are dropped.
    for (int i = width - 1; i >= 0; --i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

} // namespace

uint32_t byteSumCheck(const char* data, size_t length)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < length; ++i)
        sum += static_cast<unsigned char>(data[i]);
    return sum & 0xFF;
}

int32_t signedByteSumCheck(const char* data, size_t length)
{
    int32_t sum = 0;
    for (size_t i = 0; i < length; ++i)
        sum += static_cast<signed char>(data[i]);
    // The remainder takes the sign of the sum: -300 gives -44, which encode casts to unsigned and
    // writes as FF FF FF D4.
    return sum % 256;
}

CheckedPacketFramer::CheckedPacketFramer(PacketLayout layout) : m_layout(layout) {}

void CheckedPacketFramer::decodeHead(const char* head)
{
    const auto* p = reinterpret_cast<const unsigned char*>(head);
    const int idWidth = m_layout.requestIdWidth;
    m_head = PeerMessage{};
    m_head.tag = static_cast<uint16_t>(readBig(p, 2));
    m_head.messageId = static_cast<uint32_t>(readBig(p + 2, 2));
    m_head.requestId = readBig(p + 4, idWidth);
    // With a 4-byte request id the body length is at offset 8, the flag at 12 and the inflated
    // length at 13 to 16.
    m_bodyLength = static_cast<uint32_t>(readBig(p + 4 + idWidth, 4));
    m_head.compressed = p[8 + idWidth];
    m_head.inflatedLength = static_cast<uint32_t>(readBig(p + 9 + idWidth, 4));
    m_haveHead = true;
}

FeedResult CheckedPacketFramer::feed(const char* data, size_t length, std::vector<PeerMessage>& out,
                                     std::string& error)
{
    m_pending.append(data, length);
    const size_t headSize = static_cast<size_t>(m_layout.headSize());
    size_t start = 0;
    FeedResult result = FeedResult::Ok;
    while (true) {
        const size_t available = m_pending.size() - start;
        // A head is decoded once and kept while its body is still arriving. Its bytes stay at the
        // front of the buffer, because the packet is removed as a whole.
        if (!m_haveHead) {
            if (available < headSize)
                break;
            decodeHead(m_pending.data() + start);
            // Tested before waiting for the body, so an oversized length cannot make the buffer
            // grow towards it. Messages cut earlier in this call stay in out.
            if (m_bodyLength > m_layout.maxBodyLength) {
                error = "body length " + std::to_string(m_bodyLength) + " of message " +
                        std::to_string(m_head.messageId) + " is over the limit";
                m_pending.clear();
                m_haveHead = false;
                return FeedResult::Broken;
            }
        }
        const size_t whole = headSize + m_bodyLength + 4;
        if (m_pending.size() - start < whole)
            break;
        const char* packet = m_pending.data() + start;
        const uint32_t check = static_cast<uint32_t>(
            readBig(reinterpret_cast<const unsigned char*>(packet + headSize + m_bodyLength), 4));
        // Cleared before the check is compared, since the dropped and the accepted path both go on
        // to a new head.
        m_haveHead = false;
        if (m_bodyLength > 0 && check != byteSumCheck(packet, headSize + m_bodyLength)) {
            error = "check of message " + std::to_string(m_head.messageId) + " is " +
                    std::to_string(check) + ", the bytes sum to " +
                    std::to_string(byteSumCheck(packet, headSize + m_bodyLength));
            start += whole; // the length was sound, so framing goes on behind it
            // Stays Dropped even when later packets of the same call are good; error then tells of
            // the last one dropped.
            result = FeedResult::Dropped;
            continue;
        }
        PeerMessage message = m_head;
        message.body.assign(packet + headSize, m_bodyLength);
        message.check = check;
        out.push_back(std::move(message));
        start += whole;
    }
    // Erasing once behind the loop moves the remaining bytes a single time, however many packets
    // were cut.
    if (start > 0)
        m_pending.erase(0, start);
    return result;
}

std::string CheckedPacketFramer::encode(const PeerMessage& message, bool corruptCheck) const
{
    std::string out;
    const int idWidth = m_layout.requestIdWidth;
    out.reserve(static_cast<size_t>(m_layout.headSize()) + message.body.size() + 4);
    writeBig(out, message.tag, 2);
    writeBig(out, message.messageId, 2);
    writeBig(out, idWidth == 8 ? message.requestId : (message.requestId & 0xFFFFFFFFu), idWidth);
    writeBig(out, message.body.size(), 4);
    out.push_back(static_cast<char>(message.compressed));
    writeBig(out, message.inflatedLength, 4);
    out += message.body;
    // Summed over out as it stands, so head and body must be complete by now and the check not yet
    // appended.
    uint32_t check = m_layout.signedCheckOut
                         ? static_cast<uint32_t>(signedByteSumCheck(out.data(), out.size()))
                         : byteSumCheck(out.data(), out.size());
    // One more modulo 256 never equals the right byte sum; 255 becomes 0, for example.
    if (corruptCheck)
        check = (check + 1) & 0xFF;
    writeBig(out, check, 4);
    return out;
}

FeedResult LengthPrefixFramer::feed(const char* data, size_t length, std::vector<PeerMessage>& out,
                                    std::string& error)
{
    m_pending.append(data, length);
    size_t start = 0;
    while (m_pending.size() - start >= 4) {
        const auto* p = reinterpret_cast<const unsigned char*>(m_pending.data() + start);
        const uint32_t size = static_cast<uint32_t>(readBig(p, 4));
        // The length counts the 2-byte id, so 2 means an empty body and anything less cannot be
        // framed. A 3-byte body has the length 5 and takes 9 bytes on the wire.
        if (size < 2 || size > m_maxLength) {
            error = "length prefix " + std::to_string(size) + " is impossible";
            m_pending.clear();
            return FeedResult::Broken;
        }
        if (m_pending.size() - start < 4 + size)
            break;
        PeerMessage message;
        message.tag = 0;
        message.messageId = static_cast<uint32_t>(readBig(p + 4, 2));
        message.body.assign(m_pending.data() + start + 6, size - 2);
        out.push_back(std::move(message));
        start += 4 + size;
    }
    m_pending.erase(0, start);
    return FeedResult::Ok;
}

std::string LengthPrefixFramer::encode(const PeerMessage& message, bool corruptCheck) const
{
    // With the length one too large, the receiver waits for another byte and takes the first byte
    // of the next message into this body.
    std::string out;
    // Without a check, the corruption this framing can carry is a wrong length.
    writeBig(out, message.body.size() + 2 + (corruptCheck ? 1 : 0), 4);
    writeBig(out, message.messageId, 2);
    out += message.body;
    return out;
}

// Every call of the factory builds a new framer, so connections do not mix their partial messages.
FramerFactory quoteFramer()
{
    return [] { return std::make_unique<CheckedPacketFramer>(PacketLayout::quote()); };
}

FramerFactory analysisFramer()
{
    return [] { return std::make_unique<CheckedPacketFramer>(PacketLayout::analysis()); };
}

FramerFactory lengthPrefixFramer()
{
    return [] { return std::make_unique<LengthPrefixFramer>(); };
}

bool compressBody(PeerMessage& message)
{
    // compressBound gives the worst-case size, which can exceed the body's; compress then sets
    // size to the bytes really written. On failure the message is left as it was.
    uLongf size = compressBound(static_cast<uLong>(message.body.size()));
    std::string packed(size, '\0');
    if (compress(reinterpret_cast<Bytef*>(packed.data()), &size,
                 reinterpret_cast<const Bytef*>(message.body.data()),
                 static_cast<uLong>(message.body.size())) != Z_OK)
        return false;
    packed.resize(size);
    // Has to be taken before the body is replaced, while its size is still the uncompressed one.
    message.inflatedLength = static_cast<uint32_t>(message.body.size());
    message.body = std::move(packed);
    message.compressed = 1;
    return true;
}

} // namespace peerkit
