#include "quoteserver/PacketAssembler.h"

#include <algorithm>
#include <cstdio>
#include <zlib.h>

#include "common/Inflate.h"
#include "quoteserver/WireBytes.h"

namespace feedstore {

void PacketAssembler::reserve(size_t capacity)
{
    if (m_buffer.size() < capacity)
        m_buffer.resize(capacity, 0);
}

void PacketAssembler::release()
{
    std::vector<char>().swap(m_buffer);
    std::vector<char>().swap(m_inflated);
    reset();
}

void PacketAssembler::reset()
{
    m_filled = 0;
    m_head = Package{};
}

// Appends bytes until the packet holds `until` bytes or the chunk is used up. The buffer grows
// only with bytes that have arrived, never with what a head announces.
bool PacketAssembler::take(const char* data, int count, int& position, size_t until)
{
    if (m_filled >= until)
        return true;
    const size_t available = static_cast<size_t>(count - position);
    const size_t wanted = std::min(available, until - m_filled);
    if (wanted == 0)
        return false;
    const size_t needed = m_filled + wanted;
    if (needed > m_buffer.size())
        m_buffer.resize(std::min(std::max(needed, m_buffer.size() + m_buffer.size() / 2), until));
    std::copy(data + position, data + position + wanted, m_buffer.data() + m_filled);
    m_filled += wanted;
    position += static_cast<int>(wanted);
    return m_filled >= until;
}

PacketAssembler::Step PacketAssembler::collect(const char* data, int count, int& position,
                                               Package& out, std::string& reason)
{
    if (m_filled < static_cast<size_t>(kQuoteHeadSize)) {
        if (!take(data, count, position, kQuoteHeadSize))
            return Step::Incomplete;
        m_head.decodeHead(m_buffer.data(), kQuoteHeadSize);
        char text[160];
        if (m_head.tag != kQuoteProtocolTag) {
            std::snprintf(text, sizeof text, "head tag %u where 1001 was expected", m_head.tag);
            reason = text;
            reset();
            return Step::OutOfStep;
        }
        if (m_head.bodyLength > kMaxQuoteBodyLength) {
            std::snprintf(text, sizeof text, "body length %u over the bound of %u (message %u)",
                          m_head.bodyLength, kMaxQuoteBodyLength, m_head.messageId);
            reason = text;
            reset();
            return Step::OutOfStep;
        }
    }
    const size_t bodyEnd = kQuoteHeadSize + static_cast<size_t>(m_head.bodyLength);
    if (!take(data, count, position, bodyEnd))
        return Step::Incomplete;
    if (!take(data, count, position, bodyEnd + kQuoteCheckSize))
        return Step::Incomplete;

    const uint32_t check = wire::readU32(m_buffer.data() + bodyEnd);
    if (m_head.bodyLength != 0) {
        const int sum = util::packageCheckSum(m_buffer.data(), static_cast<int>(bodyEnd));
        if (check != static_cast<uint32_t>(sum)) {
            char text[160];
            std::snprintf(text, sizeof text,
                          "check 0x%08X where the byte sum is %d (message %u, body length %u)",
                          check, sum, m_head.messageId, m_head.bodyLength);
            reason = text;
            reset();
            return Step::OutOfStep;
        }
    }
    out = m_head;
    out.body = m_buffer.data() + kQuoteHeadSize;
    out.check = check;
    return Step::Complete;
}

bool PacketAssembler::inflate(const Package& package, const char*& body, uint32_t& length,
                              std::string& reason)
{
    char text[160];
    if (package.uncompressedLength > kMaxQuoteBodyLength) {
        std::snprintf(text, sizeof text, "inflated length %u over the bound of %u",
                      package.uncompressedLength, kMaxQuoteBodyLength);
        reason = text;
        return false;
    }
    // zlib cannot expand a stream by more than about 1032 to 1: a larger claim is a lie, and
    // taking it would allocate memory for bytes that never came.
    if (package.uncompressedLength > uint64_t(package.bodyLength) * 1032u + 64u) {
        std::snprintf(text, sizeof text, "inflated length %u impossible for %u compressed bytes",
                      package.uncompressedLength, package.bodyLength);
        reason = text;
        return false;
    }
    if (m_inflated.size() < package.uncompressedLength)
        m_inflated.resize(package.uncompressedLength);
    size_t produced = 0;
    const int result = common::InflateZlib(package.body, package.bodyLength, m_inflated.data(),
                                           package.uncompressedLength, &produced);
    if (result != Z_OK || produced != package.uncompressedLength) {
        std::snprintf(text, sizeof text, "nRet[%d],nUnzipLen[%lu],nZipLen[%u]", result,
                      static_cast<unsigned long>(produced), package.uncompressedLength);
        reason = text;
        return false;
    }
    body = m_inflated.data();
    length = package.uncompressedLength;
    return true;
}

} // namespace feedstore
