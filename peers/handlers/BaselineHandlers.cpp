#include "handlers/BaselineHandlers.h"

namespace {

constexpr uint32_t heartbeatId = 120;

void answerHeartbeats(peerkit::TcpPeer& peer)
{
    peer.on(heartbeatId, [](peerkit::TcpPeer& self, peerkit::TcpPeer::ClientId client,
                            const peerkit::PeerMessage&) {
        peerkit::PeerMessage beat;
        beat.messageId = heartbeatId;
        self.send(client, beat);
    });
}

} // namespace

void registerBaselineHandlers(peerkit::PeerRegistry& registry)
{
    for (const char* kind : {"quote", "sector", "analysis", "push"})
        registry.addTcp(kind, answerHeartbeats);
    registry.addHttp([](peerkit::HttpPeer& peer) {
        peer.get("/peers/status", [](const peerkit::HttpRequestView&) {
            return peerkit::HttpReply::json("{\"code\":0,\"msg\":\"\",\"data\":{\"service\":"
                                            "\"quorvin-peers\"}}");
        });
    });
}
