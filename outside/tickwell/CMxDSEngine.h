// The data source engine stand-in. Sinks are called on the engine's one delivery thread, in
// the order answers arrived. Sends go to an installed transport (the trading channels and the
// quote connection); without one they fail. The transport hands answers back through
// deliverTradingAnswer (routed by the channel serial of the send) and deliverQuoteAnswer (to
// every sink that has sent a quote request).
#pragma once

#include "trading/IMxDSEngine.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tickwell {

class CMxDSEngine final : public trading::IMxDSEngine {
public:
    CMxDSEngine();
    ~CMxDSEngine();
    CMxDSEngine(const CMxDSEngine&) = delete;
    CMxDSEngine& operator=(const CMxDSEngine&) = delete;

    intptr_t RegisterSink(trading::ITickwellSink* sink, int reserved, const char* name) override;
    void UnregisterSink(intptr_t handle) override;
    int SendAsync(int channel, intptr_t sinkHandle, const uint8_t* bytes, int length, int serial,
                  int flag) override;
    int SendRequestPacket(intptr_t sinkHandle, const uint8_t* bytes, int length) override;
    bool LookupCode(const char* code, int length, int marketMask,
                    trading::TickwellCode* found) override;
    bool LookupStockInfo(const char* code, int length, int marketType, trading::StockUserInfo* info,
                         int reserved) override;
    int CancelQuoteRequests(intptr_t sinkHandle) override;
    bool GetSecurity(const trading::TickwellCode& code,
                     trading::TickwellSecurity* security) override;

    void TakeLoginReply(int serverKind, const uint8_t* reply, int length) override;
    void RegisterConnection(int handle, int serverKind, int reserved1, int reserved2) override;
    void ConnectionReplaced(int newHandle, int serverKind, int oldHandle) override;
    // Every registered sink is told the state (TickwellStatus::State) on the engine's thread,
    // after what was queued before; the number told.
    int reportStatus(int state);
    int RegisterPushSink(intptr_t sinkHandle, int connection) override;
    void UnregisterPushSink(intptr_t sinkHandle) override;
    // A server push on a trading connection, for every sink registered for it; the number
    // reached.
    int deliverPush(int connection, const uint8_t* bytes, int length);

    // The last login reply of a server kind (empty before one came).
    std::vector<uint8_t> loginReply(int serverKind);
    // The connection handle a server kind's last registration or reconnect gave, 0 before one.
    int connectionOf(int serverKind);

    void setTransport(trading::ITickwellTransport* transport);
    void addSecurity(const trading::TickwellSecurity& security);
    // The answer of the trading send with that channel serial; false when no sink waits for it.
    bool deliverTradingAnswer(int serial, const uint8_t* bytes, int length);
    // A quote answer or push for every sink that has asked for quotes; the number reached.
    int deliverQuoteAnswer(const uint8_t* bytes, int length);
    // Returns once every answer queued so far has been delivered (tests and shut-down).
    void drain();

private:
    struct Delivery {
        intptr_t handle;
        std::vector<uint8_t> bytes;
        int status = 0; // a status report of that state instead of bytes
    };
    void run();
    void queue(intptr_t handle, const uint8_t* bytes, int length);

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_drained;
    std::deque<Delivery> m_queue;
    bool m_delivering = false;
    bool m_stopping = false;
    intptr_t m_nextHandle = 1;
    std::map<intptr_t, std::pair<trading::ITickwellSink*, std::string>> m_sinks;
    std::map<int, intptr_t> m_pendingTrading;
    std::set<intptr_t> m_quoteSinks;
    std::map<int, std::vector<uint8_t>> m_loginReplies;
    std::multimap<int, intptr_t> m_pushSinks; // connection -> sink
    std::map<int, int> m_connections;
    // The quote requests sent (the subscriptions), sent again on a new quote connection.
    std::vector<std::vector<uint8_t>> m_quoteRequests;
    std::vector<trading::TickwellSecurity> m_securities;
    trading::ITickwellTransport* m_transport = nullptr;
    // Held by the delivery thread around each sink call, so an unregistering thread waits
    // for a call in progress; recursive so that a sink may unregister from its own call.
    std::recursive_mutex m_callLock;
    std::thread m_thread;
};

} // namespace tickwell
