// CMessages: the message centre (IMessages). Push servers that become ready after a
// subscription are subscribed then (onServerReady).
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "datacenter/IMessages.h"
#include "datacenter/IServer.h"

namespace feedstore::info {

struct MessagesWiring {
    bool configured = false; // the system settings are there
    std::string base;        // "Base"
    std::string bussUser;    // "BUSSUSER"
    std::function<ServerSet()> pushServers; // the connected push-message servers
    IMessageServer* bus = nullptr;          // the in-process bus
};

// Reply readers (texts converted from UTF-8 to GBK).
common::Result readQuestionnaireReply(const std::string& reply, bool& frameState,
                                      std::string& pageAddress, bool& closeable);
common::Result readCloseReply(const std::string& reply);
// Empty data for anything but an object with code 0 and a data object; why in the result.
common::Result readAgreementFrameReply(const std::string& reply, AgreementFrameData& data);
common::Result readAgreementSubmitReply(const std::string& reply, const std::string& address);

class CMessages final : public IMessages {
public:
    explicit CMessages(MessagesWiring wiring) : m_wiring(std::move(wiring)) {}

    int generateRequestID() override;
    common::Result subscribe(int requestId, common::MessageType type,
                             std::shared_ptr<common::IMessageCallbacker> callBacker) override;
    common::Result unsubscribe(int requestId) override;
    common::Result getQuestionnaire(bool& frameState, std::string& pageAddress,
                                    bool& closeable) override;
    AgreementFrameData getAgreementFrame() override;
    common::Result postAgreementSubmit(const std::string& orderNo) override;
    common::Result postCloseQuestionnaireSyncToServer() override;

    // A push server that became ready: every subscription not yet made there is made.
    void onServerReady(const std::shared_ptr<IServer>& server);

private:
    struct ServerSubscription {
        int id = 0;
        std::shared_ptr<IMessageServer> server;
    };
    struct Subscription {
        common::MessageType type = 0;
        std::shared_ptr<common::IMessageCallbacker> callBacker;
        std::vector<ServerSubscription> servers;
    };
    static void subscribeAt(Subscription& subscription, const std::shared_ptr<IServer>& server);

    MessagesWiring m_wiring;
    std::mutex m_tableLock;
    std::map<int, Subscription> m_table;
};

} // namespace feedstore::info
