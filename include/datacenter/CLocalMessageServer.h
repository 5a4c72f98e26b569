// In-process message bus: notices that arise inside the client, published to every subscriber.
#pragma once

#include <map>
#include <memory>
#include <mutex>

#include "datacenter/IServer.h"

class CLocalMessageServer : public IMessageServer {
public:
    static CLocalMessageServer* instance();

    CLocalMessageServer();
    ~CLocalMessageServer() override;

    const common::QuoteServerInfo& getServerInfo() override;
    common::ServerLabel getServerLabel() const override { return common::ServerLabel_Message; }
    void registerStatusCallBacker(std::shared_ptr<common::StatusCallBacker>) override {}
    void unregisterStatusCallBacker(std::shared_ptr<common::StatusCallBacker>) override {}
    common::Result init() override { return common::Result::ok(); }
    common::Result reinit() override { return common::Result::ok(); }
    common::Result release() override;
    common::Result connect() override { return common::Result::ok(); }
    common::Result disconnect() override { return common::Result::ok(); }
    bool isConnect() override { return true; }
    int generateRequestID() override;
    common::Result
    subscirbeMessage(int id, common::MessageType type,
                     std::shared_ptr<common::IMessageCallbacker> callBacker) override;
    common::Result unsubscirbeMessage(int id) override;

    // Calls every subscriber with the item, in ascending request id, on the sender's thread.
    // Callbacks may subscribe and unsubscribe; none runs after its unsubscribe has returned.
    void pushMsg(common::MessageItem& item);

private:
    struct Subscription;
    std::mutex m_mutex;
    std::map<int, std::shared_ptr<Subscription>> m_subscribers;
};
