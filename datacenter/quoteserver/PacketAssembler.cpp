#include "quoteserver/PacketAssembler.h"

#include <algorithm>
#include <cstdio>
#include <zlib.h>

#include "common/Inflate.h"
#include "quoteserver/WireBytes.h"
#include "support/FeedstoreLog.h"

namespace feedstore {

void PacketAssembler::reserve(size_t capacity)
{
    if (m_buffer.size() < capacity)
        m_buffer.resize(capacity, 0);
}

void PacketAssembler::feed(const char* owner, const char* data, int length,
                           const std::function<void(const Package&)>& onPackage,
                           const std::function<void(const std::string&)>& onOutOfStep)
{
    FEEDSTORE_DEBUG((std::string(owner) + "::onData").c_str(), "收到数据：pBuf[%p],nDataLen[%d]",
                    static_cast<const void*>(data), length);
    if (!data || length <= 0)
        return;
    int position = 0;
    while (position < length) {
        Package package;
        std::string reason;
        const Step step = collect(data, length, position, package, reason);
        if (step == Step::Incomplete)
            return;
        if (step == Step::OutOfStep) {
            FEEDSTORE_ERROR((std::string(owner) + "::recvPackage").c_str(), "数据校验失败！%s",
                            reason.c_str());
            onOutOfStep(reason);
            return;
        }
        FEEDSTORE_DEBUG((std::string(owner) + "::recvPackage").c_str(),
                        "接收到完整包：BodyLen[%d],nRequestID[%d],nMsgID[%d]", package.bodyLength,
                        package.requestId, package.messageId);
        onPackage(package);
        reset();
    }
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

namespace {

// A head the stream cannot go on from: another tag, or a body over the bound.
bool headIsPossible(const Package& head, std::string& reason)
{
    char text[160];
    if (head.tag != kQuoteProtocolTag) {
        std::snprintf(text, sizeof text, "head tag %u where 1001 was expected", head.tag);
        reason = text;
        return false;
    }
    if (head.bodyLength > kMaxQuoteBodyLength) {
        std::snprintf(text, sizeof text, "body length %u over the bound of %u (message %u)",
                      head.bodyLength, kMaxQuoteBodyLength, head.messageId);
        reason = text;
        return false;
    }
    return true;
}

// The check after head and body: the low byte of their byte sum (an empty body's check is
// not read).
bool checkHolds(const Package& head, const char* packet, uint32_t& check, std::string& reason)
{
    const size_t bodyEnd = kQuoteHeadSize + static_cast<size_t>(head.bodyLength);
    if (head.bodyLength == 0) {
        check = wire::readU32(packet + bodyEnd);
        return true;
    }
    // The sum first: it streams the packet in, and the check behind the body is then read from
    // the cache instead of waiting for memory on its own.
    const int sum = util::packageCheckSum(packet, static_cast<int>(bodyEnd));
    check = wire::readU32(packet + bodyEnd);
    if (check == static_cast<uint32_t>(sum))
        return true;
    char text[160];
    std::snprintf(text, sizeof text,
                  "check 0x%08X where the byte sum is %d (message %u, body length %u)", check,
                  sum, head.messageId, head.bodyLength);
    reason = text;
    return false;
}

} // namespace

PacketAssembler::Step PacketAssembler::collect(const char* data, int count, int& position,
                                               Package& out, std::string& reason)
{
    // A packet that lies whole in the chunk is read where it lies, without a copy.
    if (m_filled == 0 && count - position >= kQuoteHeadSize) {
        const char* packet = data + position;
        Package head;
        head.decodeHead(packet, kQuoteHeadSize);
        if (!headIsPossible(head, reason)) {
            reset();
            position += kQuoteHeadSize;
            return Step::OutOfStep;
        }
        const size_t whole = kQuoteHeadSize + static_cast<size_t>(head.bodyLength) + kQuoteCheckSize;
        if (static_cast<size_t>(count - position) >= whole) {
            uint32_t check = 0;
            position += static_cast<int>(whole);
            if (!checkHolds(head, packet, check, reason)) {
                reset();
                return Step::OutOfStep;
            }
            out = head;
            out.body = packet + kQuoteHeadSize;
            out.check = check;
            return Step::Complete;
        }
    }
    if (m_filled < static_cast<size_t>(kQuoteHeadSize)) {
        if (!take(data, count, position, kQuoteHeadSize))
            return Step::Incomplete;
        m_head.decodeHead(m_buffer.data(), kQuoteHeadSize);
        if (!headIsPossible(m_head, reason)) {
            reset();
            return Step::OutOfStep;
        }
    }
    const size_t bodyEnd = kQuoteHeadSize + static_cast<size_t>(m_head.bodyLength);
    if (!take(data, count, position, bodyEnd))
        return Step::Incomplete;
    if (!take(data, count, position, bodyEnd + kQuoteCheckSize))
        return Step::Incomplete;
    uint32_t check = 0;
    if (!checkHolds(m_head, m_buffer.data(), check, reason)) {
        reset();
        return Step::OutOfStep;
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
