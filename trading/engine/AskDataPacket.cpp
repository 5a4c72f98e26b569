#include "engine/AskDataPacket.h"

#include <cstring>

namespace trading {
namespace {

// clang-format off
constexpr uint16_t kPacketCodes[31] = {0,    527,  2575, 513,  2561, 537,  2584, 1794,
                                       777,  772,  769,  779,  515,  535,  1541, 1537,
                                       1539, 1542, 1547, 517,  2571, 522,  2572, 2573,
                                       2066, 2601, 2068, 2608, 554,  2610, 1548};
// clang-format on

void writeLittle16(uint8_t* at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value & 0xFF);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void writeLittle32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

void writeEntry(uint8_t* at, const CodeEntry& entry)
{
    writeLittle16(at, entry.marketType);
    std::memcpy(at + 2, entry.code, sizeof entry.code);
}

} // namespace

uint16_t packetCodeOfType(int requestType)
{
    return (requestType >= 1 && requestType <= 30) ? kPacketCodes[requestType] : 0;
}

void CAskDataPacket::makePacket(int length, int count)
{
    if (static_cast<int>(m_buffer.size()) < length)
        m_buffer.assign(static_cast<size_t>(length), 0);
    else
        std::fill(m_buffer.begin(), m_buffer.end(), 0);
    m_size = length;
    writeLittle16(m_buffer.data(), packetCodeOfType(m_requestType));
    writeLittle16(m_buffer.data() + 16, static_cast<uint16_t>(count));
}

int CAskDataPacket::entryCount() const
{
    if (m_size < kHeadSize)
        return 0;
    return m_buffer[16] | (m_buffer[17] << 8);
}

uint8_t* CAskDataPacket::entryAt(int index)
{
    return m_buffer.data() + kHeadSize + 8 * index;
}

bool CAskDataPacket::SetType(int requestType)
{
    if (m_size <= 0)
        return false;
    writeLittle16(m_buffer.data(), packetCodeOfType(requestType));
    return true;
}

int CAskDataPacket::SetCode(const char* code, uint16_t marketType)
{
    CodeEntry entry;
    entry.marketType = marketType;
    // Six characters, not terminated; a shorter code is padded with zero bytes.
    for (size_t i = 0; code && i < sizeof entry.code && code[i]; ++i)
        entry.code[i] = code[i];
    return SetCodeEntry(entry);
}

int CAskDataPacket::SetCodeEntry(const CodeEntry& entry)
{
    return SetCodes(&entry, 1);
}

int CAskDataPacket::SetCodes(const CodeEntry* entries, int count)
{
    // The count travels in 16 bits.
    if (count < 0 || count > 0xFFFF || (count > 0 && !entries))
        return -2;
    makePacket(kHeadSize + 8 * count, count);
    for (int i = 0; i < count; ++i)
        writeEntry(entryAt(i), entries[i]);
    return 0;
}

int CAskDataPacket::BeginCodes(int count)
{
    if (count < 0 || count > 0xFFFF)
        return -2;
    m_filling = true;
    makePacket(kHeadSize + 8 * count, count);
    return 0;
}

int CAskDataPacket::SetCodeAt(int index, const CodeEntry& entry)
{
    int count = entryCount();
    if (m_size <= 0 || count == 0 || !m_filling || index < 0 || index >= count)
        return -1;
    writeEntry(entryAt(index), entry);
    return 0;
}

int CAskDataPacket::SetCodeAtValues(int index, uint32_t first, uint32_t second)
{
    int count = entryCount();
    if (m_size <= 0 || count == 0 || !m_filling || index < 0 || index >= count)
        return -1;
    writeLittle32(entryAt(index), first);
    writeLittle32(entryAt(index) + 4, second);
    return 0;
}

int CAskDataPacket::EndCodes()
{
    m_filling = false;
    return 0;
}

} // namespace trading
