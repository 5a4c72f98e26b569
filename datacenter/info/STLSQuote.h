// CSTLSQuoteImp: the STLS date-quote service. Subscribing queues the first request as pool
// work; the maintenance pass only looks at the clock and queues the refresh as pool work, one
// at a time. Requests and callbacks run outside the request and security locks; a delivery
// checks that its request is still subscribed, and unsubscribe and release wait for one that
// is running, so after they return the callback is not reached.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "datacenter/IServer.h"
#include "datacenter/ISTLSQuote.h"
#include "support/PoolWork.h"

class CThreadPool;

namespace feedstore::info {

struct STLSWiring {
    std::string base;                                      // "STLSURL"
    std::function<int64_t()> clock;                        // seconds since 1970; empty: time()
    CThreadPool* pool = nullptr;                           // null: the shared pool
    bool maintained = true;                                // joins the maintenance thread
    std::function<void()> refreshed;                       // after each queued refresh (tests)
};

// The dates of a reply; failure texts as the service gives them, dates empty then.
common::Result readStlsReply(const std::string& reply, std::vector<int>& dates);

class CSTLSQuoteImp final : public ISTLSQuote, public IMaintainTask {
public:
    explicit CSTLSQuoteImp(STLSWiring wiring);

    void release() override;
    int generateRequestID() override;
    common::Result subscribe(int requestId, const STLSQuoteSubscribe& subscribe) override;
    common::Result unsubscribe(int requestId) override;
    void doMaintainTask() override;

    static constexpr int64_t kInterval = 60;
    static std::string requestAddress(const std::string& base, const common::CodeID& code);

private:
    ~CSTLSQuoteImp() override;

    struct Entry {
        common::STLSQuoteCallBacker* callBacker = nullptr;
        int newest = 0;
        std::set<int> requestIds;
    };
    common::Result requestDates(const common::CodeID& code, std::vector<int>& dates);
    void refresh();
    // Calls the request's callback when it is still subscribed.
    void deliver(int requestId, common::STLSQuoteCallBacker* callBacker,
                 const common::Result& result, const std::vector<int>& dates);
    int64_t now() const;

    STLSWiring m_wiring;
    PoolWork m_work;
    std::atomic<bool> m_queued{false};
    int64_t m_last = 0; // the maintenance thread's
    std::mutex m_requestLock;
    std::map<int, STLSQuoteSubscribe> m_requests;
    std::mutex m_securityLock;
    std::map<common::CodeID, Entry> m_securities;
    // Held while a callback runs; unsubscribe takes it to wait for a running one. Recursive so
    // a callback may unsubscribe.
    std::recursive_mutex m_deliverLock;
};

} // namespace feedstore::info
