// Fuzz target of the sector client's receive path: the input is cut into chunks as a socket
// would deliver them and fed to SystemBlockServer::onData (reassembly, check, inflation,
// dispatch and every protobuf reply and push). The first byte chooses the chunk sizes.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "blockhqtcp/SystemBlockServer.h"
#include "datacenter/QuoteCallBacker.h"

namespace {
// Takes every delivery, so the handlers run to their end.
class Sink : public common::QuoteDataCallBacker {};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::shared_ptr<feedstore::SystemBlockServer> server = [] {
        common::QuoteServerInfo info;
        info.serverId = 1;
        info.address = "127.0.0.1";
        info.port = 1;
        auto made = std::make_shared<feedstore::SystemBlockServer>(info);
        made->setCodeLookup([](const std::string& text, common::CodeID& code) {
            code = common::CodeID(4, 4, text.substr(0, text.find('.')));
            return true;
        });
        return made;
    }();
    if (size == 0)
        return 0;
    // Every input starts a fresh stream, as after a reconnection.
    server->onStatus(common::StatusType_ConnectionLost, common::Result::ok());
    uint32_t state = data[0] * 2654435761u + 1;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    size_t left = size - 1;
    while (left > 0) {
        state = state * 1103515245u + 12345u;
        size_t chunk = 1 + (state >> 16) % 64;
        if ((state & 0x300) == 0)
            chunk = left;
        if (chunk > left)
            chunk = left;
        server->onData(bytes, static_cast<int>(chunk));
        bytes += chunk;
        left -= chunk;
    }
    return 0;
}
