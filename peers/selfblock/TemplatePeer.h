// The chart template service of the HTTP peer: the template upload of the K-line tab section
// under the "BUSSMACD" base, with a refusal switch. It keeps the bodies it received.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "peerkit/HttpPeer.h"
#include "peerkit/PeerRegistry.h"

namespace peerselfblock {

inline constexpr const char* kTemplateUploadPath = "/bussmacd/mstemp/addStockMainSubplotTemp";

class TemplateService : public std::enable_shared_from_this<TemplateService> {
public:
    void install(peerkit::HttpPeer& peer);
    void setRefuse(bool refuse);
    std::vector<std::string> bodies() const;

private:
    peerkit::HttpReply handle(const std::string& body);
    mutable std::mutex m_mutex;
    bool m_refuse = false;
    std::vector<std::string> m_bodies;
};

std::shared_ptr<TemplateService> setupTemplatePeer(peerkit::HttpPeer& peer);
void registerTemplatePeer(peerkit::PeerRegistry& registry);

} // namespace peerselfblock
