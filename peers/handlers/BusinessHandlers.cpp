#include "handlers/BusinessHandlers.h"

namespace peerhandlers {

void BusinessPeerState::setResearchReply(const std::string& reply)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_research = reply;
}

void BusinessPeerState::setMainForceReply(const std::string& reply)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_mainForce = reply;
}

std::string BusinessPeerState::researchReply() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_research.empty() ? std::string("{\"code\":0,\"msg\":\"\",\"data\":{\"hasNewReport\":1}}") : m_research;
}

std::string BusinessPeerState::mainForceReply(const std::string& state)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (state == "1")
        m_mainForceSeen = true;
    if (!m_mainForce.empty())
        return m_mainForce;
    return std::string("{\"code\":0,\"msg\":\"\",\"data\":") + (m_mainForceSeen ? "0" : "1") + "}";
}

std::shared_ptr<BusinessPeerState> addBusinessRoutes(peerkit::HttpPeer& peer)
{
    auto state = std::make_shared<BusinessPeerState>();
    peer.post(researchRemindPath, [state](const peerkit::HttpRequestView&) {
        return peerkit::HttpReply::json(state->researchReply());
    });
    peer.get(mainForceStatePath, [state](const peerkit::HttpRequestView& request) {
        auto found = request.query.find("zlzzState");
        return peerkit::HttpReply::json(state->mainForceReply(found == request.query.end() ? "" : found->second));
    });
    return state;
}

void registerBusinessPeer(peerkit::PeerRegistry& registry)
{
    registry.addHttp([](peerkit::HttpPeer& peer) { addBusinessRoutes(peer); });
}

} // namespace peerhandlers
