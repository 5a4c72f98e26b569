// The business service's routes on the base address "BUSSMACD" that the tool bar asks about its
// two marked buttons: whether research reports are new (POST
// "/report-analyze/checkResearcherRankingIsRemind") and the main-force tracking state (GET
// "/hlzz/getZlzzState", "zlzzState=0" asks, "zlzzState=1" reports the user has looked). The
// demo has new reports and an unseen main-force state until the user looks.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "peerkit/HttpPeer.h"
#include "peerkit/PeerRegistry.h"

namespace peerhandlers {

constexpr const char* businessBase = "/bussmacd";
constexpr const char* researchRemindPath = "/bussmacd/report-analyze/checkResearcherRankingIsRemind";
constexpr const char* mainForceStatePath = "/bussmacd/hlzz/getZlzzState";

class BusinessPeerState {
public:
    // Replies a test gives instead of the demo's (empty: the demo's).
    void setResearchReply(const std::string& reply);
    void setMainForceReply(const std::string& reply);
    std::string researchReply() const;
    // The answer to a state request; a "seen" report clears the demo's mark.
    std::string mainForceReply(const std::string& state);

private:
    mutable std::mutex m_mutex;
    std::string m_research, m_mainForce;
    bool m_mainForceSeen = false;
};

std::shared_ptr<BusinessPeerState> addBusinessRoutes(peerkit::HttpPeer& peer);
void registerBusinessPeer(peerkit::PeerRegistry& registry);

} // namespace peerhandlers
