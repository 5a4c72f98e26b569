#include "handlers/VersionCheckHandlers.h"

namespace peerhandlers {

std::string defaultVersionReply()
{
    return "{\"code\":0,\"msg\":\"\",\"data\":{\"releaseState\":0,\"updateType\":0,"
           "\"versionName\":\"\",\"announcement\":\"\",\"desc\":\"\",\"downloadUrl\":\"\","
           "\"isGrayOpen\":0,\"lastForceVersion\":\"\",\"versionState\":0}}";
}

void addVersionCheckRoute(peerkit::HttpPeer& peer, std::function<std::string()> reply,
                          std::function<void(const std::string&)> seen)
{
    peer.post(versionCheckPath, [reply, seen](const peerkit::HttpRequestView& request) {
        if (seen)
            seen(request.body);
        return peerkit::HttpReply::json(reply());
    });
}

void registerVersionCheckPeer(peerkit::PeerRegistry& registry)
{
    registry.addHttp([](peerkit::HttpPeer& peer) { addVersionCheckRoute(peer, defaultVersionReply); });
}

} // namespace peerhandlers
