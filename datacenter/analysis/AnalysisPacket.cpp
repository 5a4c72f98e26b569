/*
 * Builds outgoing packets as complete strings and turns the incoming byte stream back into checked
 * packages and records. Received chunks go through collect, which gathers the head first and then
 * the body and check in one buffer, and hands out a package that points into that buffer. A
 * compressed body has to pass through inflate before a body decoder can read it. After a Complete
 * step the caller must finish with the body and call reset, or the next collect returns the same
 * packet again.
 */
#include "analysis/AnalysisPacket.h"

#include <algorithm>
#include <cstdio>
#include <zlib.h>

#include "support/FeedstoreLog.h"

#include "quoteserver/QuoteConnection.h"
#include "quoteserver/QuotePacket.h"
#include "quoteserver/WireBytes.h"

namespace feedstore {

// The fields are packed without padding, so the inflated length starts at the odd offset 17 and
// cannot be read through a plain struct overlay. The body pointer and check are not part of the
// head; collect sets them.
void AnalysisPackage::decodeHead(const char* head)
{
    tag = wire::readU16(head);
    messageId = wire::readU16(head + 2);
    requestId = static_cast<int64_t>(wire::readU64(head + 4));
    bodyLength = wire::readU32(head + 12);
    compressed = static_cast<uint8_t>(head[16]);
    inflatedLength = wire::readU32(head + 17);
}

std::string encodeAnalysisPacket(uint16_t messageId, int32_t requestId, const char* body,
                                 uint32_t bodyLength)
{
    std::string bytes(kAnalysisHeadSize + bodyLength + kAnalysisCheckSize, '\0');
    char* p = bytes.data();
    wire::writeU16(p, kAnalysisProtocolTag);
    wire::writeU16(p + 2, messageId);
    // The inner cast extends the sign: id -1 goes out as eight 0xFF bytes, and key() gets -1 back
    // from the low 32 bits.
    wire::writeU64(p + 4, static_cast<uint64_t>(static_cast<int64_t>(requestId)));
    wire::writeU32(p + 12, bodyLength);
    // Flag and inflated length stay 0: the client never compresses.
    if (bodyLength > 0)
        std::copy(body, body + bodyLength, p + kAnalysisHeadSize);
    // Summed last, because it covers the finished head and body but not its own four bytes. A
    // packet without a body is 21 + 4 = 25 bytes long.
    const int sum = util::packageCheckSum(p, kAnalysisHeadSize + static_cast<int>(bodyLength));
    wire::writeU32(p + kAnalysisHeadSize + bodyLength, static_cast<uint32_t>(sum));
    return bytes;
}

std::string timeValues(int64_t first)
{
    std::string bytes(8, '\0');
    wire::writeU64(bytes.data(), static_cast<uint64_t>(first));
    return bytes;
}

std::string timeValues(int64_t first, int64_t second)
{
    return timeValues(first) + timeValues(second);
}

// Never shrinks the buffer, and bytes already collected survive the resize.
void AnalysisReceiver::reserve(size_t capacity)
{
    if (m_buffer.size() < capacity)
        m_buffer.resize(capacity, 0);
}

void AnalysisReceiver::release()
{
    // Swapping with an empty vector gives the memory back, which clear() would not do. Body
    // pointers handed out earlier become invalid here.
    std::vector<char>().swap(m_buffer);
    std::vector<char>().swap(m_inflated);
    reset();
}

// Both buffers keep their size for the next packet; old bytes need no wiping because m_filled
// alone tells how many count.
void AnalysisReceiver::reset()
{
    m_filled = 0;
    m_head = AnalysisPackage{};
}

// The buffer grows only with bytes that have arrived, never with what a head announces.
bool AnalysisReceiver::take(const char* data, size_t count, size_t& position, size_t until)
{
    if (m_filled >= until)
        return true;
    // The until argument is a fill level, not a byte count: with 10 bytes held and until at 21, at
    // most 11 more are taken.
    const size_t wanted = std::min(count - position, until - m_filled);
    if (wanted == 0)
        return false;
    const size_t needed = m_filled + wanted;
    // Grows by half to save repeated copying, but not past the packet's end: a 1000-byte buffer
    // that needs 1100 on the way to 5025 becomes 1500. The cap cannot cut off the bytes about to
    // be copied, since needed never exceeds until.
    if (needed > m_buffer.size())
        m_buffer.resize(std::min(std::max(needed, m_buffer.size() + m_buffer.size() / 2), until));
    std::copy(data + position, data + position + wanted, m_buffer.data() + m_filled);
    m_filled += wanted;
    position += wanted;
    return m_filled >= until;
}

// One chunk may hold several packets or a fraction of one. The position moves past the bytes used,
// so the caller repeats the call on the same chunk until the step is Incomplete.
AnalysisReceiver::Step AnalysisReceiver::collect(const char* data, size_t count, size_t& position,
                                                 AnalysisPackage& out, std::string& reason)
{
    char text[160];
    // Skipped when an earlier chunk completed the head; m_head then still holds the decoded
    // fields.
    if (m_filled < static_cast<size_t>(kAnalysisHeadSize)) {
        if (!take(data, count, position, kAnalysisHeadSize))
            return Step::Incomplete;
        m_head.decodeHead(m_buffer.data());
        // Tested before any body byte is gathered. The bound also keeps the body's end small
        // enough for the int cast at the check sum.
        if (m_head.bodyLength > kMaxAnalysisBodyLength ||
            m_head.inflatedLength > kMaxAnalysisBodyLength) {
            std::snprintf(text, sizeof text,
                          "body length %u or inflated length %u over the bound of %u (message %u)",
                          m_head.bodyLength, m_head.inflatedLength, kMaxAnalysisBodyLength,
                          m_head.messageId);
            reason = text;
            reset();
            return Step::OutOfStep;
        }
    }
    const size_t bodyEnd = kAnalysisHeadSize + static_cast<size_t>(m_head.bodyLength);
    if (!take(data, count, position, bodyEnd + kAnalysisCheckSize))
        return Step::Incomplete;
    // For an empty body the check is not compared, only passed on in the package.
    const int32_t check = wire::readI32(m_buffer.data() + bodyEnd);
    if (m_head.bodyLength > 0) {
        const int sum = util::packageCheckSumSigned(m_buffer.data(), static_cast<int>(bodyEnd));
        if (check != sum) {
            std::snprintf(text, sizeof text,
                          "nCheckNum[%d],nCheckNumTemp[%d] (message %u, body length %u)", check,
                          sum, m_head.messageId, m_head.bodyLength);
            reason = text;
            reset();
            return Step::OutOfStep;
        }
    }
    out = m_head;
    // Valid until the buffer is resized, released or overwritten by the next packet.
    out.body = m_buffer.data() + kAnalysisHeadSize;
    out.check = check;
    return Step::Complete;
}

// The body and length are set on success only, and the body lives until the next inflate or
// release. The ratio test works in 64 bits because 64 MiB times 1032 overflows 32; 100 compressed
// bytes may claim at most 103264.
bool AnalysisReceiver::inflate(const AnalysisPackage& package, const char*& body, uint32_t& length,
                               std::string& reason)
{
    char text[160];
    // zlib cannot expand a stream by more than about 1032 to 1: a larger claim is a lie, and
    // taking it would allocate memory for bytes that never came.
    if (package.inflatedLength > uint64_t(package.bodyLength) * 1032u + 64u) {
        std::snprintf(text, sizeof text, "inflated length %u impossible for %u compressed bytes",
                      package.inflatedLength, package.bodyLength);
        reason = text;
        return false;
    }
    if (m_inflated.size() < package.inflatedLength)
        m_inflated.resize(package.inflatedLength);
    // Goes in as the room available and comes back as the bytes written. zlib itself fails on a
    // stream that needs more room, and the comparison below catches one that ends early.
    uLongf produced = package.inflatedLength;
    const int result =
        ::uncompress(reinterpret_cast<Bytef*>(m_inflated.data()), &produced,
                     reinterpret_cast<const Bytef*>(package.body), package.bodyLength);
    if (result != Z_OK || produced != package.inflatedLength) {
        std::snprintf(text, sizeof text, "nRet[%d],nUnzipLen[%lu],nZipLen[%u]", result,
                      static_cast<unsigned long>(produced), package.inflatedLength);
        reason = text;
        return false;
    }
    body = m_inflated.data();
    length = package.inflatedLength;
    return true;
}

bool decodeDistribution(const char* body, uint32_t length, DistributionOfFluctuations& out,
                        std::string& reason)
{
    out = DistributionOfFluctuations{};
    if (length < 18)
        return true;
    out.time = static_cast<int64_t>(wire::readU64(body));
    out.riseCount = wire::readI32(body + 8);
    out.fallCount = wire::readI32(body + 12);
    const uint32_t bands = wire::readU16(body + 16);
    // Three bands need 18 + 12 = 30 bytes; bytes beyond that are ignored. The 16-bit band count
    // keeps the sum far from overflow.
    if (length < 18 + 4 * bands) {
        char text[128];
        std::snprintf(text, sizeof text, "distribution of %u bands in a body of %u bytes", bands,
                      length);
        reason = text;
        out = DistributionOfFluctuations{};
        return false;
    }
    out.rangeCounts.reserve(bands);
    for (uint32_t band = 0; band < bands; ++band)
        out.rangeCounts.push_back(wire::readI32(body + 18 + 4 * band));
    return true;
}

namespace {
// Shared by the list decoders: a 16-bit count, then entries of fixed size. The length test comes
// before the loop, so read may use entrySize bytes from its pointer without checking. On failure
// the list is left empty.
template <class Entry, class Read>
bool decodeList(const char* body, uint32_t length, size_t entrySize, const char* what,
                std::vector<Entry>& out, std::string& reason, Read read)
{
    out.clear();
    if (length == 0)
        return true;
    if (length < 2) {
        reason = what;
        reason += " list of 1 byte";
        return false;
    }
    const uint32_t count = wire::readU16(body);
    // Two trend entries of 20 bytes need 2 + 40 = 42 bytes.
    if (length < 2 + count * entrySize) {
        char text[128];
        std::snprintf(text, sizeof text, "%s list of %u entries in a body of %u bytes", what, count,
                      length);
        reason = text;
        return false;
    }
    out.reserve(count);
    for (uint32_t entry = 0; entry < count; ++entry)
        out.push_back(read(body + 2 + entry * entrySize));
    return true;
}
} // namespace

bool decodeTrendList(const char* body, uint32_t length, std::vector<TrendOfFluctuations>& out,
                     std::string& reason)
{
    // The entry size must match what the lambda reads: 8 bytes of time and three 4-byte counts
    // make 20.
    return decodeList(body, length, 20, "trend", out, reason, [](const char* p) {
        TrendOfFluctuations entry;
        entry.time = static_cast<int64_t>(wire::readU64(p));
        entry.limitUpCount = wire::readI32(p + 8);
        entry.limitDownCount = wire::readI32(p + 12);
        entry.nonOneWordLimitUpCount = wire::readI32(p + 16);
        return entry;
    });
}

bool decodeStrengthList(const char* body, uint32_t length, std::vector<StrengthAnalysis>& out,
                        std::string& reason)
{
    // Here 8 bytes of time and two 4-byte counts make 16.
    return decodeList(body, length, 16, "strength", out, reason, [](const char* p) {
        StrengthAnalysis entry;
        entry.time = static_cast<int64_t>(wire::readU64(p));
        entry.limitUpCount3Days = wire::readI32(p + 8);
        entry.limitDownCount3Days = wire::readI32(p + 12);
        return entry;
    });
}

common::Result startAnalysisHeartbeat(QuoteConnection& socket, const common::QuoteServerInfo& server,
                                      const char* where)
{
    const std::string heartbeat = encodeAnalysisPacket(120, 0);
    common::Result beat =
        socket.startHeartbeat(heartbeat.data(), static_cast<int>(heartbeat.size()), server.heartbeat);
    if (beat.success)
        return beat;
    char text[96];
    std::snprintf(text, sizeof text, "开启心跳失败！ServerID[%d]", server.serverId);
    FEEDSTORE_ERROR(where, "%s", text);
    // Replaces the socket's own result, so the caller sees the text that names the server.
    return common::Result::fail(text);
}

} // namespace feedstore
