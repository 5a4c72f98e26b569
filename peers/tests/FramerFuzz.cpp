// Fuzz target for the peers' framers: arbitrary client bytes, cut into arbitrary chunks, never
// crash a framer, and every message it accepts frames back to itself.
#include "peerkit/Framer.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Aborts when a message does not survive encode and feed, since a fuzzer only notices a crash. The
// bytes go into fresh because framer may still hold part of a packet from the fuzz input, which
// would run into them.
void roundTrip(peerkit::IFramer& framer, peerkit::IFramer& fresh, const peerkit::PeerMessage& in)
{
    std::string bytes = framer.encode(in, false);
    std::vector<peerkit::PeerMessage> out;
    std::string error;
    if (fresh.feed(bytes.data(), bytes.size(), out, error) != peerkit::FeedResult::Ok ||
        out.size() != 1 || out[0].body != in.body || out[0].messageId != in.messageId)
        std::abort();
}

void run(peerkit::IFramer& framer, peerkit::IFramer& fresh, const uint8_t* data, size_t size)
{
    std::vector<peerkit::PeerMessage> out;
    std::string error;
    size_t at = 1;
    // The first byte picks the chunk size, 1 to 64, and is not fed itself: 200 gives 1 + 200 % 64
    // = 9. Empty input has no first byte to read, and the loop is then skipped.
    const size_t step = size > 0 ? 1 + data[0] % 64 : 1;
    while (at < size) {
        size_t piece = std::min(step, size - at);
        // Only Broken ends the feeding. After Dropped the next chunk still goes in, and messages
        // accepted before a break are round-tripped all the same.
        if (framer.feed(reinterpret_cast<const char*>(data + at), piece, out, error) ==
            peerkit::FeedResult::Broken)
            break;
        at += piece;
    }
    for (const auto& message : out)
        roundTrip(framer, fresh, message);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    peerkit::PacketLayout small;
    small.maxBodyLength = 1 << 16;
    {
        peerkit::CheckedPacketFramer framer(small);
        peerkit::CheckedPacketFramer fresh(small);
        run(framer, fresh, data, size);
    }
    {
        peerkit::PacketLayout wide = peerkit::PacketLayout::analysis();
        wide.maxBodyLength = 1 << 16;
        wide.signedCheckOut = false; // the fuzzer plays the client, whose checks are unsigned
        peerkit::CheckedPacketFramer framer(wide);
        peerkit::CheckedPacketFramer fresh(wide);
        run(framer, fresh, data, size);
    }
    {
        peerkit::LengthPrefixFramer framer(1 << 16);
        peerkit::LengthPrefixFramer fresh(1 << 16);
        run(framer, fresh, data, size);
    }
    return 0;
}
