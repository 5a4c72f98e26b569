// A scripted quote server for the directory and router tests: serves the markets it is given,
// records every call, accepts or refuses on demand and reports the statuses a test asks for.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "datacenter/IServer.h"
#include "support/Clock.h"

namespace feedstore::testing {

// One recorded call. Fields that the operation does not carry keep their defaults, and callBacker
// keeps the caller's object alive for as long as the record exists.
struct ServerCall {
    std::string operation;
    int id = 0;
    common::CodeID code;
    std::vector<common::CodeID> codes;
    std::shared_ptr<common::QuoteDataCallBacker> callBacker;
    bool flag = false;
};

class FakeQuoteServer : public IQuoteServer {
public:
    // The dataBits argument is a mask of the data types served; the default 1 | 2 | 8 is 11.
    FakeQuoteServer(int serverId, std::set<int> markets, int dataBits = 1 | 2 | 8, int type = 0,
                    bool defaultConnect = true)
        : m_markets(std::move(markets)), m_dataBits(dataBits)
    {
        m_info.serverId = serverId;
        m_info.type = type;
        m_info.defaultConnect = defaultConnect;
        m_info.name = "server" + std::to_string(serverId);
    }

    // ---- script ----
    std::atomic<bool> connectSucceeds{true};
    // Affects requests and subscriptions only, and is looked at only while ready is true; connect
    // goes by connectSucceeds.
    std::atomic<bool> refuse{false};
    // Connected but not logged in yet: every request and subscription gets the servers' answer
    // of that state.
    std::atomic<bool> ready{true};
    // Called at the end of connect on the caller's thread (a server reporting from inside).
    std::function<void(FakeQuoteServer&)> duringConnect;
    // Called once, by the next request or subscription after it was recorded and answered, on
    // the caller's thread before the answer returns (a notice that comes during the call).
    std::function<void(FakeQuoteServer&)> duringNextCall;
    // Called once, by the next isSupportCode, before it answers (what a caller does while the
    // router chooses a server).
    std::function<void(FakeQuoteServer&)> duringNextSupportCheck;
    // Called once, by the next isConnect, after it read the state and before it answers it.
    std::function<void(FakeQuoteServer&)> duringNextConnectCheck;

    // Changes the state silently: no listener is told and no call is counted, which is how a test
    // plays a broken connection.
    void setConnected(bool connected) { m_info.connected = connected; }
    void emitStatus(common::StatusType status, const common::Result& result)
    {
        // The listeners are copied so that they run without the lock. One that unregisters itself
        // inside its notice would otherwise block on the mutex this thread holds. A listener
        // removed after the copy can still get this notice.
        std::vector<std::shared_ptr<common::StatusCallBacker>> listeners;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            listeners = m_listeners;
        }
        for (auto& listener : listeners)
            listener->onStatus(status, result, m_info.serverId);
    }
    // Returns copies in the order the calls came; an empty operation matches all of them.
    std::vector<ServerCall> calls(const std::string& operation = "")
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<ServerCall> found;
        for (const auto& call : m_calls)
            if (operation.empty() || call.operation == operation)
                found.push_back(call);
        return found;
    }
    ServerCall lastCall(const std::string& operation)
    {
        // Takes no lock here because calls takes it, and the mutex is not recursive. With no match
        // the result has an empty operation and id 0.
        auto found = calls(operation);
        return found.empty() ? ServerCall{} : found.back();
    }
    void clearCalls()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Forgets the history only; active requests and the connect and disconnect counters stay.
        m_calls.clear();
    }
    // Connects and disconnects are only counted, so calls("connect") finds nothing.
    int connectCalls() const { return m_connectCalls.load(); }
    int disconnectCalls() const { return m_disconnectCalls.load(); }
    size_t listenerCount()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_listeners.size();
    }

    // ---- IServer ----
    const common::QuoteServerInfo& getServerInfo() override { return m_info; }
    common::ServerLabel getServerLabel() const override { return common::ServerLabel_Quote; }
    void registerStatusCallBacker(std::shared_ptr<common::StatusCallBacker> callBacker) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Duplicates are kept: a listener registered twice is told twice and must be unregistered
        // twice.
        m_listeners.push_back(std::move(callBacker));
    }
    void unregisterStatusCallBacker(std::shared_ptr<common::StatusCallBacker> callBacker) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_listeners.begin(); it != m_listeners.end(); ++it)
            if (*it == callBacker) {
                // The erase invalidates the iterator, so the loop has to end here.
                m_listeners.erase(it);
                break;
            }
    }
    // The comma operator records the call first and then yields the result.
    common::Result init() override { return record("init", 0), common::Result::ok(); }
    common::Result reinit() override { return record("reinit", 0), common::Result::ok(); }
    common::Result release() override { return record("release", 0), common::Result::ok(); }
    common::Result connect() override
    {
        // Counted before the outcome is known, so failed attempts count too.
        ++m_connectCalls;
        // A failing connect also clears a connection that was up before.
        m_info.connected = connectSucceeds.load();
        // Runs at every connect, unlike the hooks that fire once, and without the lock, so it may
        // emit statuses.
        if (duringConnect)
            duringConnect(*this);
        // Reads the state again, so a change made by the hook decides the answer.
        return m_info.connected ? common::Result::ok() : common::Result::fail("连接失败");
    }
    common::Result disconnect() override
    {
        // Counts even when the server is already down, and emits no status by itself.
        ++m_disconnectCalls;
        m_info.connected = false;
        return common::Result::ok();
    }
    bool isConnect() override
    {
        // Read before the hook runs, so the answer can be out of date on purpose: if the hook sets
        // the state to true, a false read here is still returned.
        const bool connected = m_info.connected.load();
        std::function<void(FakeQuoteServer&)> during;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Swapping with an empty function clears the member, so the hook fires once and may
            // itself call isConnect without starting over.
            during.swap(duringNextConnectCheck);
        }
        if (during)
            during(*this);
        return connected;
    }

    // ---- IQuoteServer ----
    int generateRequestID() override { return ++m_ownIds; }
    bool isSupportCode(const common::CodeID& code, common::QuoteDataType dataType) override
    {
        std::function<void(FakeQuoteServer&)> during;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Taken out under the lock and run after it, so the hook may call this server again.
            during.swap(duringNextSupportCheck);
        }
        if (during)
            during(*this);
        // Every requested bit must be served. With the default mask 11, type 4 leaves 4 and is
        // refused, while type 3 leaves 0 and goes on to the market check.
        if ((dataType & ~m_dataBits) != 0)
            return false;
        // Type 8 alone is accepted for any market; a combination such as 9 still needs a known
        // market.
        return m_markets.count(code.market) != 0 || (dataType == 8 && (m_dataBits & 8));
    }
// The method's name becomes the recorded operation, so a test looks a call up by exactly that
// name.
#define FAKE_REQUEST(op, Record)                                                                   \
    common::Result op(int id, const common::Record& record) override                               \
    {                                                                                              \
        return take(#op, id, record);                                                              \
    }
// Cancels carry only the id and are recorded under their own name, not that of the request they
// end.
#define FAKE_CANCEL(op)                                                                            \
    common::Result op(int id) override                                                             \
    {                                                                                              \
        return forget(#op, id);                                                                    \
    }
    FAKE_REQUEST(requestKlineData, KlineRequest)
    FAKE_CANCEL(cancelKlineDataRequest)
    FAKE_REQUEST(requestTimeShareData, TimeShareRequest)
    FAKE_CANCEL(cancelTimeShareDataRequest)
    FAKE_REQUEST(requestDealTickData, TimeShareRequest)
    FAKE_CANCEL(cancelDealTickDataRequest)
    FAKE_REQUEST(requestCallactionData, TimeShareRequest)
    FAKE_CANCEL(cancelCallactionDataRequest)
    FAKE_REQUEST(requestShortTermData, ShortTermRequest)
    FAKE_CANCEL(cancelShortTermDataRequest)
    FAKE_REQUEST(subscribeKline, KlineSubscribe)
    FAKE_CANCEL(unsubscribeKline)
    FAKE_REQUEST(subscribeTimeShare, TimeShareSubscribe)
    FAKE_CANCEL(unsubscribeTimeShare)
    FAKE_REQUEST(subscribeRTableQuoteBatch, RTableQuoteSubscribe)
    FAKE_CANCEL(unsubscribeRTableQuoteBatch)
    FAKE_REQUEST(subscribeDealTick, TimeShareSubscribe)
    FAKE_CANCEL(unsubscribeDealTick)
    FAKE_REQUEST(subscribeCallAuction, TimeShareSubscribe)
    FAKE_CANCEL(unsubscribeCallAuction)
    FAKE_REQUEST(subscribeAfterHours, AfterHoursQuoteSubscribe)
    FAKE_CANCEL(unsubscribeAfterHours)
    FAKE_REQUEST(subscribeShortTerm, TimeShareSubscribe)
    FAKE_CANCEL(unsubscribeShortTerm)
    FAKE_REQUEST(requestCostDistributionData, CostDistributionRequest)
#undef FAKE_REQUEST
#undef FAKE_CANCEL

    // The router's callback for a server request id (what the server would push to).
    std::shared_ptr<common::QuoteDataCallBacker> callBackerOf(int id)
    {
        // Null means the id was never accepted or has been cancelled.
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = m_active.find(id);
        return found == m_active.end() ? nullptr : found->second;
    }
    std::set<int> activeIds()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Covers one-time requests as well as subscriptions; an id stays until it is cancelled,
        // even if its data was delivered.
        std::set<int> ids;
        for (const auto& [id, callBacker] : m_active)
            ids.insert(id);
        return ids;
    }

private:
    // Takes the lock itself, so it must not be called with m_mutex held.
    void record(const char* operation, int id)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back(ServerCall{operation, id, {}, {}, nullptr, false});
    }
    // One body serves all request types. The requires checks are settled at compile time, so a
    // type without code, codes or flag still compiles and leaves that field at its default.
    template <class Record>
    common::Result take(const char* operation, int id, const Record& request)
    {
        ServerCall call{operation, id, {}, {}, request.callBacker, false};
        if constexpr (requires { request.code; })
            call.code = request.code;
        if constexpr (requires { request.codes; })
            call.codes = request.codes;
        if constexpr (requires { request.flag; })
            call.flag = request.flag;
        common::Result answer = common::Result::ok();
        std::function<void(FakeQuoteServer&)> during;
        {
            // The record and the active entry are made under one lock, so a thread that sees an
            // accepted call also finds its callback.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_calls.push_back(call);
            // Not being ready takes precedence over refusing. Either way the call is recorded but
            // the id does not become active; an accepted id that is already active gets the new
            // callback.
            if (!ready.load())
                answer = common::Result::fail("行情服务正在初始化...");
            else if (refuse.load())
                answer = common::Result::fail("服务器拒绝");
            else
                m_active[id] = request.callBacker;
            during.swap(duringNextCall);
        }
        // By now the id is active and the lock is free, so the hook can push through callBackerOf
        // or cancel the request before the caller has its answer.
        if (during)
            during(*this);
        return answer;
    }
    common::Result forget(const char* operation, int id)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back(ServerCall{operation, id, {}, {}, nullptr, false});
        // An unknown id is no error: the cancel is recorded and succeeds, whatever ready and
        // refuse say.
        m_active.erase(id);
        return common::Result::ok();
    }

    common::QuoteServerInfo m_info;
    std::set<int> m_markets;
    int m_dataBits;
    // Guards the listeners, the calls, the active ids and the taking of the hooks that fire once.
    // It is not held while a hook or listener runs.
    std::mutex m_mutex;
    std::vector<std::shared_ptr<common::StatusCallBacker>> m_listeners;
    std::vector<ServerCall> m_calls;
    std::map<int, std::shared_ptr<common::QuoteDataCallBacker>> m_active;
    std::atomic<int> m_connectCalls{0}, m_disconnectCalls{0};
    std::atomic<int> m_ownIds{0};
};

// A clock the test sets by hand.
class FakeClock : public IClock {
public:
    // Independent of date and time below: advancing the seconds does not move them, and set does
    // not touch the seconds.
    std::atomic<int64_t> seconds{1'700'000'000};
    std::atomic<bool> serverTimeKnown{true};
    std::atomic<int> date{20261216};
    std::atomic<int> time{83000000};

    int64_t nowSeconds() override { return seconds.load(); }
    bool serverTime(int& outDate, int& outTime) override
    {
        // The outputs are left as they were when the server time is unknown.
        if (!serverTimeKnown)
            return false;
        outDate = date;
        outTime = time;
        return true;
    }
    void set(int newDate, int newTime)
    {
        // Two separate stores: a thread reading in between gets the new date with the old time.
        date = newDate;
        time = newTime;
    }
};

} // namespace feedstore::testing
