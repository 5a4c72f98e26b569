// Cuts the received byte stream of the main quote server back into packets. One object per
// client, fed on the socket's reading thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "quoteserver/QuotePacket.h"

namespace feedstore {

class PacketAssembler {
public:
    enum class Step {
        Incomplete, // every byte of the chunk was taken; the packet goes on in the next chunk
        Complete,   // a whole packet with a good check is in the out package
        OutOfStep,  // the stream cannot be followed any more (bad check, impossible head)
    };

    // Starts (or grows) the receive buffer; it never shrinks while the assembler lives.
    void reserve(size_t capacity);
    void release();
    // Forgets the packet being collected; the buffer is kept.
    void reset();

    // Takes bytes of the current packet from data[position..count), advancing position. On
    // Complete the package's body points into the chunk (a packet that lay whole in it) or into
    // the buffer, and stays valid until the next collect or reset while the chunk lives.
    // On OutOfStep the state is reset and reason says what came.
    Step collect(const char* data, int count, int& position, Package& out, std::string& reason);
    // A chunk the socket delivered, read through collect: each complete package goes to
    // onPackage, then the next one starts; a package out of step ends the chunk and goes to
    // onOutOfStep with its reason. owner names the receiving class in the log lines.
    void feed(const char* owner, const char* data, int length,
              const std::function<void(const Package&)>& onPackage,
              const std::function<void(const std::string&)>& onOutOfStep);

    size_t capacity() const { return m_buffer.size(); }
    size_t collected() const { return m_filled; }

    // Inflates a compressed body into a buffer of this assembler; false with a reason when zlib
    // fails, the produced length differs from the announced one or that length is impossible.
    bool inflate(const Package& package, const char*& body, uint32_t& length, std::string& reason);

private:
    bool take(const char* data, int count, int& position, size_t until);

    std::vector<char> m_buffer;
    std::vector<char> m_inflated;
    size_t m_filled = 0;
    Package m_head;
};

} // namespace feedstore
