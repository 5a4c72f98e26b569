// The peer's reference tables (big-endian integers, little-endian floats, fixed-width texts).
#include "ReferenceTables.h"

#include <cstring>

namespace peerquote {

namespace {

// Writes the high byte first and keeps only the low 16 bits, so a count above 65535 would lose its
// upper part.
void putU16(std::string& out, uint32_t value)
{
    out += static_cast<char>(value >> 8 & 0xFF);
    out += static_cast<char>(value & 0xFF);
}

void putU32(std::string& out, uint32_t value)
{
    // Shifts of 24, 16, 8 and 0 emit the highest byte first: 211001 is 0x00033839 and goes out as
    // 00 03 38 39.
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>(value >> shift & 0xFF);
}

// A record of the given size with its key text and previous close at their offsets.
std::string record(size_t size, size_t keyOffset, const std::string& key, size_t keyWidth,
                   size_t closeOffset, double previousClose)
{
    // Starting from zeros pads a short key and leaves the unwritten fields zero. Callers must keep
    // both offsets plus their field widths within the size.
    std::string bytes(size, '\0');
    // A key longer than its field is cut, and one that fills it has no terminating zero.
    std::memcpy(bytes.data() + keyOffset, key.data(), std::min(key.size(), keyWidth));
    const float close = static_cast<float>(previousClose);
    // The float is copied in the machine's own byte order, unlike the integers, which are composed
    // byte by byte.
    std::memcpy(bytes.data() + closeOffset, &close, 4);
    return bytes;
}

} // namespace

int serverMarketOf(int market)
{
    switch (market) {
    case peermarket::SH:
        return 211001;
    case peermarket::SZ:
        return 211002;
    case peermarket::BJ:
        return 211014;
    default:
        return 211997;
    }
}

std::string writeCodeMap(const peermarket::PeerMarket& market)
{
    std::string body;
    // The count must match the loop below, and the market must hold at least two securities.
    putU16(body, 2);
    for (int entry = 0; entry < 2; ++entry) {
        const peermarket::Security& security = market.securities()[static_cast<size_t>(entry)];
        std::string bytes(76, '\0');
        std::memcpy(bytes.data(), security.code.data(), std::min<size_t>(6, security.code.size()));
        // The code is written twice, at the start of each 38-byte half of the record.
        std::memcpy(bytes.data() + 38, security.code.data(),
                    std::min<size_t>(6, security.code.size()));
        body += bytes;
    }
    return body;
}

std::string writeCodePropertyTable(const peermarket::PeerMarket& market)
{
    // Securities may come in any order of kind, but the body needs a kind's records together
    // behind their count, so they are gathered per kind first.
    std::string sections[5]; // index, stock, fund, bond, block
    uint32_t counts[5] = {};
    for (const peermarket::Security& security : market.securities()) {
        if (security.market == peermarket::EX)
            continue; // the extended market comes from its web services, not this server
        switch (security.kind) {
        case peermarket::Index:
            sections[0] += record(412, 0, security.key(), 16, 80, security.previousClose);
            ++counts[0];
            break;
        case peermarket::Stock: {
            // Stocks are keyed by the bare code, without the market suffix, so the market number
            // goes separately into the record at byte 1262.
            std::string bytes = record(1279, 0, security.code, 9, 25, security.previousClose);
            std::string market4;
            putU32(market4, static_cast<uint32_t>(serverMarketOf(security.market)));
            std::memcpy(bytes.data() + 1262, market4.data(), 4);
            sections[1] += bytes;
            ++counts[1];
            break;
        }
        case peermarket::Fund:
            sections[2] += record(575, 0, security.key(), 9, 73, security.previousClose);
            ++counts[2];
            break;
        case peermarket::Bond:
            sections[3] += record(726, 20, security.key(), 40, 660, security.previousClose);
            ++counts[3];
            break;
        default:
            sections[4] += record(464, 0, security.code, 40, 440, security.previousClose);
            ++counts[4];
            break;
        }
    }
    std::string body;
    // A kind without securities still writes its zero count, which keeps the later sections in
    // their places.
    for (int section = 0; section < 5; ++section) {
        putU32(body, counts[section]);
        body += sections[section];
    }
    return body;
}

std::string writeHolidays()
{
    const uint32_t days[] = {20240101, 20240210, 20240404, 20240501, 20240610, 20240610, 20241001};
    std::string body;
    // The repeated day counts too: seven entries, so the body is 2 + 7 * 4 = 30 bytes.
    putU16(body, static_cast<uint32_t>(std::size(days)));
    for (uint32_t day : days)
        putU32(body, day);
    return body;
}

} // namespace peerquote
