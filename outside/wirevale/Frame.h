// Frames of a channel: a 4-byte big-endian length of what follows, a 2-byte big-endian kind,
// a 4-byte big-endian serial, then the message. Requests: kind 1 (send and wait) and 2 (sent
// for the data source engine, serial = the channel serial); their answers carry kind | 0x80
// and the same serial. Kind 3 is a push of the server (serial 0). On the quote server's
// connection, kind 4 carries the data source engine's quote request packets (answers and the
// pushes of a subscription come back as 4 | 0x80) and kind 5 asks for the table of securities
// (answered as 5 | 0x80: a text line "market type,code,name,price unit,decimals,previous
// close,limit up,limit down" per security, prices in the price unit).
#pragma once

#include <cstdint>
#include <string>

namespace wirevale {

enum FrameKind : uint16_t {
    FrameSyncRequest = 1,
    FrameAsyncRequest = 2,
    FramePush = 3,
    FrameQuoteRequest = 4,
    FrameSecurities = 5,
    FrameAnswer = 0x80,
};

constexpr uint32_t kMaxFrameLength = 64u << 20;

inline std::string encodeFrame(uint16_t kind, uint32_t serial, const char* bytes, size_t length)
{
    std::string out;
    uint32_t size = static_cast<uint32_t>(length + 6);
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>(size >> shift));
    out.push_back(static_cast<char>(kind >> 8));
    out.push_back(static_cast<char>(kind));
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>(serial >> shift));
    out.append(bytes, length);
    return out;
}

struct Frame {
    uint16_t kind = 0;
    uint32_t serial = 0;
    std::string message;
};

// Cuts frames from the front of pending; false when the stream is broken (impossible length).
inline bool takeFrame(std::string& pending, Frame& frame, bool& complete)
{
    complete = false;
    if (pending.size() < 4)
        return true;
    auto byte = [&](size_t at) { return static_cast<uint32_t>(static_cast<uint8_t>(pending[at])); };
    uint32_t size = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
    if (size < 6 || size > kMaxFrameLength)
        return false;
    if (pending.size() < 4 + size)
        return true;
    frame.kind = static_cast<uint16_t>(byte(4) << 8 | byte(5));
    frame.serial = byte(6) << 24 | byte(7) << 16 | byte(8) << 8 | byte(9);
    frame.message.assign(pending, 10, size - 6);
    pending.erase(0, 4 + size);
    complete = true;
    return true;
}

} // namespace wirevale
