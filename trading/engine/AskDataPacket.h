// Quote request packets for the data source engine: a 20-byte head (packet code, entry count)
// followed by 8-byte code entries {market type, six code characters}, little-endian.
#pragma once

#include "trading/IMxDSEngine.h"

#include <cstdint>
#include <vector>

namespace trading {

// The 8-byte code record of the data source engine: market type, six code characters.
using CodeEntry = TickwellCode;

// The packet code of a request type (1..30); 0 for every other type.
uint16_t packetCodeOfType(int requestType);

class CAskDataPacket {
public:
    static constexpr int kHeadSize = 20;

    CAskDataPacket() = default;
    CAskDataPacket(const CAskDataPacket&) = delete;
    CAskDataPacket& operator=(const CAskDataPacket&) = delete;

    virtual ~CAskDataPacket() = default;
    virtual void Init() = 0;
    // Rewrites the packet code of an existing packet; the stored request type stays.
    virtual bool SetType(int requestType);
    virtual int SetCode(const char* code, uint16_t marketType);
    virtual int SetCodeEntry(const CodeEntry& entry);
    virtual int SetCodes(const CodeEntry* entries, int count);
    // Makes a packet of count zeroed entries to be filled by SetCodeAt until EndCodes.
    virtual int BeginCodes(int count);
    virtual int SetCodeAt(int index, const CodeEntry& entry);
    virtual int SetCodeAtValues(int index, uint32_t first, uint32_t second);
    virtual int EndCodes();

    const uint8_t* packet() const { return m_size > 0 ? m_buffer.data() : nullptr; }
    int size() const { return m_size; }
    int requestType() const { return m_requestType; }
    bool filling() const { return m_filling; }

protected:
    void setRequestType(int requestType) { m_requestType = requestType; }

private:
    // Makes (or reuses) a zeroed packet of that length headed by the code and the count.
    void makePacket(int length, int count);
    int entryCount() const;
    uint8_t* entryAt(int index);

    bool m_filling = false;
    std::vector<uint8_t> m_buffer;
    int m_size = 0;
    int m_requestType = -1;
};

// Real-time quotes: request type 1, packet code 527.
class CRealTimeExtPacket : public CAskDataPacket {
public:
    CRealTimeExtPacket() { CRealTimeExtPacket::Init(); }
    void Init() override { setRequestType(1); }
};

} // namespace trading
