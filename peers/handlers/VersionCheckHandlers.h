// The business server's version check ("/bussuser/version/getVersionInfoNew", POST): the demo
// answers with no release (releaseState 0), so the client starts without an update.
#pragma once

#include <functional>
#include <string>

#include "peerkit/HttpPeer.h"
#include "peerkit/PeerRegistry.h"

namespace peerhandlers {

constexpr const char* versionCheckPath = "/bussuser/version/getVersionInfoNew";
// The demo's reply.
std::string defaultVersionReply();
// The route with the reply a test gives (its fixture); the body asked with is handed to `seen`.
void addVersionCheckRoute(peerkit::HttpPeer& peer, std::function<std::string()> reply,
                          std::function<void(const std::string& body)> seen = {});
void registerVersionCheckPeer(peerkit::PeerRegistry& registry);

} // namespace peerhandlers
