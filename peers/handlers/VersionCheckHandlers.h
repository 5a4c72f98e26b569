// The business server's version check ("/bussuser/version/getVersionInfoNew", POST): the demo
// names its update server (a release of the client's own version, so the check finds nothing
// newer; quorvin-peers --offer-update serves one version up, so the question shows, and
// --offer-forced-update says it is compulsory).
#pragma once

#include <functional>
#include <string>

#include "peerkit/HttpPeer.h"
#include "peerkit/PeerRegistry.h"

namespace peerhandlers {

constexpr const char* versionCheckPath = "/bussuser/version/getVersionInfoNew";
// The reply without a release.
std::string defaultVersionReply();
// The reply that names a release of version at downloadUrl (the update server).
std::string releaseVersionReply(const std::string& version, const std::string& downloadUrl, bool forced = false);
// The route with the reply a test gives (its fixture); the body asked with is handed to `seen`.
void addVersionCheckRoute(peerkit::HttpPeer& peer, std::function<std::string()> reply,
                          std::function<void(const std::string& body)> seen = {});
void registerVersionCheckPeer(peerkit::PeerRegistry& registry);

} // namespace peerhandlers
