#include <atomic>
#include <vector>

#include "datacenter/CLocalMessageServer.h"

// One subscription. Its gate is held while its callback runs, so an unsubscribe from another
// thread waits for a running delivery and no delivery starts after it; the gate is recursive so
// that a callback may end its own subscription.
struct CLocalMessageServer::Subscription {
    common::MessageType type = 0;
    std::shared_ptr<common::IMessageCallbacker> callBacker;
    std::recursive_mutex gate;
    bool active = true;

    void close()
    {
        std::lock_guard<std::recursive_mutex> lock(gate);
        active = false;
    }
};

namespace {
std::atomic<int> nextMessageRequestId{0};
}

CLocalMessageServer* CLocalMessageServer::instance()
{
    static CLocalMessageServer server;
    return &server;
}

CLocalMessageServer::CLocalMessageServer() = default;

CLocalMessageServer::~CLocalMessageServer()
{
    release();
}

const common::QuoteServerInfo& CLocalMessageServer::getServerInfo()
{
    static const common::QuoteServerInfo info;
    return info;
}

common::Result CLocalMessageServer::release()
{
    std::map<int, std::shared_ptr<Subscription>> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        dropped.swap(m_subscribers);
    }
    for (auto& [id, subscription] : dropped)
        subscription->close();
    return common::Result::ok();
}

int CLocalMessageServer::generateRequestID()
{
    return nextMessageRequestId.fetch_add(1);
}

common::Result
CLocalMessageServer::subscirbeMessage(int id, common::MessageType type,
                                      std::shared_ptr<common::IMessageCallbacker> callBacker)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!callBacker || m_subscribers.count(id) != 0)
        return common::Result::fail("参数错误");
    auto subscription = std::make_shared<Subscription>();
    subscription->type = type;
    subscription->callBacker = std::move(callBacker);
    m_subscribers.emplace(id, std::move(subscription));
    return common::Result::ok();
}

common::Result CLocalMessageServer::unsubscirbeMessage(int id)
{
    std::shared_ptr<Subscription> removed;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = m_subscribers.find(id);
        if (found != m_subscribers.end()) {
            removed = std::move(found->second);
            m_subscribers.erase(found);
        }
    }
    if (removed)
        removed->close();
    return common::Result::ok();
}

void CLocalMessageServer::pushMsg(common::MessageItem& item)
{
    // The subscribers are called on a copy taken under the mutex, so that a callback may
    // subscribe or unsubscribe without waiting for itself.
    std::vector<std::shared_ptr<Subscription>> receivers;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        receivers.reserve(m_subscribers.size());
        for (auto& [id, subscription] : m_subscribers)
            receivers.push_back(subscription);
    }
    for (auto& subscription : receivers) {
        std::lock_guard<std::recursive_mutex> lock(subscription->gate);
        if (subscription->active)
            subscription->callBacker->OnMessage(item);
    }
}
