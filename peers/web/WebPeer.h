// The web pages of the HTTP peer (PeerWeb) that the client's embedded browser shows: the F10
// company pages of the shipped pattern ("/f10/<code>/"), the quote browser's home page, the
// watch-alert settings ("DPURL"), the 7x24 news ("News7And24") and the questionnaire. Pages
// are UTF-8 HTML; those that act use the page functions of a service origin.
#pragma once

#include <string>

namespace peerkit {
class HttpPeer;
class PeerRegistry;
} // namespace peerkit

namespace peerweb {

void setupWebPeer(peerkit::HttpPeer& peer);
void registerWebPeer(peerkit::PeerRegistry& registry);
// The F10 page of a code ("" for a path that names no code).
std::string f10Page(const std::string& code);

} // namespace peerweb
