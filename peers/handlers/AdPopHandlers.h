// The message service's pop-up routes on the base address "ADPOPURL": which pop-ups are due
// ("/MessageReferenceApi/appAllTypeDialog", POST) and the read report
// ("/MessageReferenceApi/insertDialogRecord", POST). The demo has no pop-up due and takes every
// read report.
#pragma once

#include <functional>
#include <string>

#include "peerkit/HttpPeer.h"
#include "peerkit/PeerRegistry.h"

namespace peerhandlers {

constexpr const char* adPopDialogsPath = "/MessageReferenceApi/appAllTypeDialog";
constexpr const char* adPopRecordPath = "/MessageReferenceApi/insertDialogRecord";
// The demo's replies.
std::string defaultAdPopReply();
std::string defaultAdRecordReply();
// The routes with the replies a test gives; the bodies asked with go to `seen` (path, body).
void addAdPopRoutes(peerkit::HttpPeer& peer, std::function<std::string()> dialogs,
                    std::function<std::string()> record,
                    std::function<void(const std::string& path, const std::string& body)> seen = {});
void registerAdPopPeer(peerkit::PeerRegistry& registry);

} // namespace peerhandlers
