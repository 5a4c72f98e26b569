#include "handlers/AdPopHandlers.h"

namespace peerhandlers {

std::string defaultAdPopReply() { return "{\"success\":true,\"message\":\"\",\"errorCode\":\"\",\"body\":{}}"; }

std::string defaultAdRecordReply() { return "{\"success\":true,\"message\":\"\",\"body\":true}"; }

void addAdPopRoutes(peerkit::HttpPeer& peer, std::function<std::string()> dialogs,
                    std::function<std::string()> record,
                    std::function<void(const std::string&, const std::string&)> seen)
{
    peer.post(adPopDialogsPath, [dialogs, seen](const peerkit::HttpRequestView& request) {
        if (seen)
            seen(adPopDialogsPath, request.body);
        return peerkit::HttpReply::json(dialogs());
    });
    peer.post(adPopRecordPath, [record, seen](const peerkit::HttpRequestView& request) {
        if (seen)
            seen(adPopRecordPath, request.body);
        return peerkit::HttpReply::json(record());
    });
}

void registerAdPopPeer(peerkit::PeerRegistry& registry)
{
    registry.addHttp([](peerkit::HttpPeer& peer) { addAdPopRoutes(peer, defaultAdPopReply, defaultAdRecordReply); });
}

} // namespace peerhandlers
