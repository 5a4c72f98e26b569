// CMessageServer: the client of one push-message server (site type 3, label 2). It logs in with
// the user id, token and device id, reassembles the 21-byte packets (AnalysisPacket.h), turns
// every pushed notice into a common::MessageItem and queues it; the maintenance thread hands
// the queue to the subscriptions at most every 3 seconds (each client keeps its own clock).
//
// Threads: data and statuses on the socket's thread (which owns the receive state), the
// hand-on on the maintenance thread with the subscription lock held, subscriptions from
// callers' threads.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "analysis/AnalysisPacket.h"
#include "datacenter/IServer.h"
#include "quoteserver/QuoteConnection.h"
#include "support/Clock.h"

namespace feedstore {

struct PushLoginInfo {
    std::string userId; // digits only
    std::string token;
    std::string deviceId;
};

// The login body: {"userId":<digits>,"token":"...","deviceId":"..."} with token and device id
// escaped as JSON strings; false (nothing to send) when the user id is not all digits.
bool pushLoginJson(const PushLoginInfo& info, std::string& json);
// A pushed body {"data":{...}} as a notice; false with a reason when it is no JSON, has no
// "data" object or holds text that does not convert to GBK.
bool parsePushedNotice(const char* body, size_t length, common::MessageItem& item,
                       std::string& reason);

class CMessageServer : public IMessageServer,
                       public IMaintainTask,
                       public IQuoteConnectionSink,
                       public std::enable_shared_from_this<CMessageServer> {
public:
    // The account's user id, token and device id; false when there is no such account.
    using AccountSource = std::function<bool(PushLoginInfo& info, std::string& error)>;

    explicit CMessageServer(const common::QuoteServerInfo& info);
    ~CMessageServer() override;

    // ---- IServer ----
    const common::QuoteServerInfo& getServerInfo() override { return m_serverInfo; }
    common::ServerLabel getServerLabel() const override { return common::ServerLabel_Message; }
    void registerStatusCallBacker(std::shared_ptr<common::StatusCallBacker> callBacker) override;
    void unregisterStatusCallBacker(std::shared_ptr<common::StatusCallBacker> callBacker) override;
    common::Result init() override;
    common::Result release() override;
    common::Result connect() override;
    common::Result disconnect() override;
    bool isConnect() override { return m_serverInfo.connected.load(); }

    // ---- IMessageServer ----
    int generateRequestID() override;
    common::Result
    subscirbeMessage(int id, common::MessageType type,
                     std::shared_ptr<common::IMessageCallbacker> callBacker) override;
    common::Result unsubscirbeMessage(int id) override;

    // ---- maintenance thread ----
    void doMaintainTask() override;

    // ---- socket side ----
    void onData(const char* data, int length);
    void onStatus(int status, const common::Result& result);
    void onConnectionData(const char* data, int length) override { onData(data, length); }
    void onConnectionStatus(int status, const common::Result& result) override
    {
        onStatus(status, result);
    }

    common::Result login();

    // Seams: where the login takes the account (the account manager by default), the clock of
    // the hand-on, whether init joins the maintenance thread (tests run doMaintainTask).
    void setAccountSource(AccountSource source);
    void setClock(IClock* clock) { m_clock = clock ? clock : &systemClock(); }
    void setJoinMaintenance(bool join) { m_joinMaintenance = join; }
    void setReconnectDelay(int milliseconds) { m_socket.setAutoReconnect(true, milliseconds); }
    size_t pendingCount();
    uint64_t outOfStepCount() const { return m_outOfStep.load(); }

private:
    struct MessageSubscription {
        common::MessageType type = 1;
        std::shared_ptr<common::IMessageCallbacker> callBacker;
    };

    void decodePackage(const AnalysisPackage& package);
    void onLogin(const char* body, uint32_t length);
    void onPush(const char* body, uint32_t length);
    void dropOutOfStep(const std::string& reason);
    void reportStatus(int status, const common::Result& result);

    QuoteConnection m_socket;
    std::mutex m_connectionMutex;
    common::QuoteServerInfo m_serverInfo;
    AnalysisReceiver m_receiver; // the socket thread's

    std::mutex m_statusMutex;
    std::vector<std::shared_ptr<common::StatusCallBacker>> m_statusCallBackers;

    std::mutex m_queueMutex;
    std::deque<common::MessageItem> m_pending;

    std::mutex m_subscriptionMutex;
    std::map<int, MessageSubscription> m_subscriptions;

    std::mutex m_sourceMutex;
    AccountSource m_accountSource;
    IClock* m_clock;
    int64_t m_lastHandOn = -1; // maintenance thread only
    bool m_joinMaintenance = true;
    bool m_maintaining = false;
    std::atomic<uint64_t> m_outOfStep{0};
};

void registerMessageServerType();

} // namespace feedstore
