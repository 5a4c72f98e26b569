/*
 * Answers the version check with a JSON text that a callback makes anew for each request.
 * Registration tries to serve the demo release first and picks the callback by the outcome: a
 * fixed reply without a release, or one that names the release.
 */
#include "handlers/VersionCheckHandlers.h"

#include "UpdatePeer.h"

namespace peerhandlers {

// Has the same members as releaseVersionReply(), so a client reads both alike; releaseState is 0
// here and 1 there.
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
        // `seen` may be empty, and calling an empty std::function throws. It runs before `reply`,
        // so a reply can depend on the body just seen.
        if (seen)
            seen(request.body);
        return peerkit::HttpReply::json(reply());
    });
}

std::string releaseVersionReply(const std::string& version, const std::string& downloadUrl, bool forced)
{
    // JSON texts travel as UTF-8 (the sources' literals compile to GBK).
    static const std::string announcement = reinterpret_cast<const char*>(u8"1. 行情表格刷新更快\\n2. 修正若干问题");
    return "{\"code\":0,\"msg\":\"\",\"data\":{\"releaseState\":1,\"updateType\":" + std::string(forced ? "1" : "0") +
           ",\"versionName\":\"" +
           version + "\",\"announcement\":\"" + announcement + "\",\"desc\":\"\","
           "\"downloadUrl\":\"" + downloadUrl + "\",\"isGrayOpen\":0,\"lastForceVersion\":\"\",\"versionState\":0}}";
}

void registerVersionCheckPeer(peerkit::PeerRegistry& registry)
{
    registry.addHttp([](peerkit::HttpPeer& peer) {
        // The demo update server under /update; without it the demo has no release.
        std::string version;
        if (!peerupdate::serveDemoRelease(peer, "/update", version)) {
            addVersionCheckRoute(peer, defaultVersionReply);
            return;
        }
        // The address and the forced flag are asked for at each request and not at registration.
        // `peer` is held by reference and must outlive the route.
        addVersionCheckRoute(peer, [&peer, version] { 
            return releaseVersionReply(version, peer.baseUrl() + "/update", peerupdate::offersForcedUpdate());
        });
    });
}

} // namespace peerhandlers
