// News: the news service (INews). The maintenance pass only looks at the clock and queues the
// refresh as pool work, one at a time; the HTTP exchanges run there and watch the work's stop
// flag, so release() returns soon even while the server holds a request.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "datacenter/INews.h"
#include "datacenter/IServer.h"
#include "support/PoolWork.h"

class CThreadPool;

namespace feedstore::info {

struct NewsWiring {
    std::string newsAddress;      // the "News" API address; empty: no maintenance refresh
    std::string watchListAddress; // "Base" + the watch-list news path; empty when no "Base"
    int edition = 0;
    std::function<int64_t()> clock;                        // local seconds; empty: TimeHelper
    CThreadPool* pool = nullptr;                           // null: the shared pool
    std::function<void(const common::Result&)> refreshed; // after each queued refresh (tests)
};

class News final : public INews, public IMaintainTask {
public:
    explicit News(NewsWiring wiring);
    ~News() override;

    common::Result reserved1(int argument) override;
    common::Result getSelfGroupNews(std::vector<NewsItem>& out) override;
    common::Result reserved3(int first, int second) override;
    common::Result getHotspotInformation(std::vector<NewsItem>& out) override;
    common::Result getBriefNews(std::vector<NewsItem>& out) override;
    common::Result getSecondBriefNews(std::vector<NewsItem>& out) override;
    common::Result reserved7(int first, int second) override;
    common::Result reserved8(int first, int second) override;
    common::Result reserved9(int first, int second) override;
    common::Result updateNewsFromServer() override;

    // The maintenance pass: when the interval has passed since the last refresh (30 s after a
    // failed one), queues a refresh unless one is queued or running.
    void doMaintainTask() override;
    // Withdraws a queued refresh and waits for a running one (its exchanges give up); no
    // refresh is queued afterwards.
    void release();

    static constexpr int64_t kInterval = 60;
    int64_t lastRefresh() const { return m_last.load(); }
    void setLastRefresh(int64_t seconds) { m_last = seconds; }

private:
    common::Result updateHotspotInformation();
    common::Result updateBriefNews();
    common::Result updateSelfGroupNews();
    common::Result updateHotNews();
    common::Result requestNewsList(const std::string& address, std::vector<NewsItem>& out);
    int64_t now() const;
    static void replace(std::mutex& lock, std::vector<NewsItem>& list, std::vector<NewsItem>& next);
    static void copy(std::mutex& lock, const std::vector<NewsItem>& list,
                     std::vector<NewsItem>& out);

    NewsWiring m_wiring;
    PoolWork m_work;
    std::atomic<bool> m_queued{false};
    std::atomic<int64_t> m_last{0};
    std::mutex m_serviceLock;
    std::mutex m_selfLock, m_briefLock, m_secondLock, m_hotLock;
    std::vector<NewsItem> m_self, m_brief, m_second, m_hot;
};

// The watch-list news path under the "Base" address.
extern const char* const kWatchListPath;

// The data centre's shut-down: the started service leaves the maintenance list and ends its
// refresh work (nothing when INews::instance was never called).
void releaseNews();
void startedNews(News* news);

} // namespace feedstore::info
