// The real-time quote router: subscribes each code at the first connected quote server that
// serves it, under a server request id of its own, hands every push back under the
// subscriber's id, splits quote-table and after-hours batches over the servers and joins their
// pushes, and subscribes again what lay on a server that the directory reconnected. What is
// asked for before its server is up (not connected, or not logged in) waits under the caller's
// id and is sent on the next successful connection notice.
#pragma once

#include <atomic>
#include <functional>
#include <vector>

#include "datacenter/IRealTimeQuote.h"
#include "quote/RouteRecord.h"

namespace feedstore {

class RealTimeQuote final : public IRealTimeQuote,
                            public common::QuoteDataCallBacker,
                            public common::StatusCallBacker,
                            public std::enable_shared_from_this<RealTimeQuote> {
public:
    explicit RealTimeQuote(DirectorySource directory);
    ~RealTimeQuote() override;

    common::Result init();
    common::Result release();

    int generateRequestID() override;
    common::Result subscribeKline(int requestId, const common::KlineSubscribe& subscribe) override;
    common::Result unsubscribeKline(int requestId) override;
    common::Result subscribeTimeShare(int requestId,
                                      const common::TimeShareSubscribe& subscribe) override;
    common::Result unsubscribeTimeShare(int requestId) override;
    common::Result
    subscribeRTableQuoteBatch(int requestId,
                              const common::RTableQuoteSubscribe& subscribe) override;
    common::Result unsubscribeRTableQuoteBatch(int requestId) override;
    common::Result subscribeDealTick(int requestId,
                                     const common::TimeShareSubscribe& subscribe) override;
    common::Result unsubscribeDealTick(int requestId) override;
    common::Result subscribeCallAuction(int requestId,
                                        const common::TimeShareSubscribe& subscribe) override;
    common::Result unsubscribeCallAuction(int requestId) override;
    common::Result
    subscribeAfterHoursQuote(int requestId,
                             const common::AfterHoursQuoteSubscribe& subscribe) override;
    common::Result unsubscribeAfterHoursQuote(int requestId) override;
    common::Result subscribeShortTerm(int requestId,
                                      const common::TimeShareSubscribe& subscribe) override;
    common::Result unsubscribeShortTerm(int requestId) override;

    void onRealTimeKline(int id, const common::Result& result,
                         const std::vector<common::KlineBar>& bars,
                         const IndicatorPointMap& indicators) override;
    void onRealTimeTimeShare(int id, const common::Result& result,
                             const std::vector<common::TimeShareData>& points,
                             const IndicatorPointMap& indicators) override;
    void onRealTimeQuoteTable(int id, const common::Result& result,
                              const std::vector<common::TableQuote>& quotes) override;
    void onRealTimeDealTick(int id, const common::Result& result,
                            const std::vector<common::DealTick>& ticks) override;
    void onRealTimeCallAuction(int id, const common::Result& result,
                               const std::vector<common::CallAuctionItem>& items) override;
    void onRealTimeAfterHours(int id, const common::Result& result,
                              const std::vector<common::AfterHoursQuote>& quotes) override;
    void onRealTimeShortTerm(int id, const common::Result& result,
                             const std::vector<common::ShortTermEvent>& events) override;

    void onStatus(common::StatusType status, const common::Result& result, int serverId) override;

    // Subscriptions (single codes and batch codes) waiting to be subscribed again (tests).
    size_t waitingForResubscribe();
    // Number of server shares of a batch (tests).
    size_t batchShareCount(int requestId);

private:
    template <class Record> struct Kind;
    struct TableQuoteShare;
    struct TableQuoteBatch;
    struct AfterHoursShare;
    struct AfterHoursBatch;

    // A caller's subscription: placed, or kept waiting when its server is not up yet.
    template <class Record>
    common::Result subscribe(Kind<Record>& kind, int requestId, const Record& subscription);
    // Routes the subscription to the first connected server that serves its code. notUp, when
    // given, tells whether a failure came from the server not being up yet: no connected
    // server serves the code, or the one that does answered that its login is not through.
    template <class Record>
    common::Result place(Kind<Record>& kind, int requestId, const Record& subscription,
                         bool* notUp = nullptr);
    // bySubscriber: the subscriber's own end (false: the router ends a route to send it again).
    template <class Record>
    common::Result unsubscribe(Kind<Record>& kind, int requestId, bool bySubscriber = true);
    template <class Record, class Push>
    void push(Kind<Record>& kind, int serverRequestId, Push&& call);
    template <class Record> void resubscribeKind(Kind<Record>& kind, int serverId);
    template <class Record> void retryKind(Kind<Record>& kind);
    template <class Record> void unsubscribeKind(Kind<Record>& kind);

    // Offers codes to the connected servers and adds a share per server that takes some;
    // returns the codes that no server took. Codes a server refused for another reason than
    // its login not being through yet go to refused as well, when given.
    std::vector<common::CodeID> addTableShares(int requestId, std::vector<common::CodeID> codes,
                                               std::vector<common::CodeID>* refused = nullptr);
    // Offers codes of an after-hours batch to the connected servers and adds a share per server
    // that accepts some; returns the codes that no connected server took or whose server
    // answered that its login is not through. Codes a logged-in server refused go to refused;
    // they are not offered to later servers.
    std::vector<common::CodeID> addAfterHoursShares(int requestId,
                                                    const std::shared_ptr<AfterHoursBatch>& batch,
                                                    std::vector<common::CodeID> codes,
                                                    std::vector<common::CodeID>& refused);
    void retryAfterHours();
    void resubscribeTables(int serverId);
    void retryTables();
    void unsubscribeAllTables();
    void unsubscribeAllAfterHours();

    void resubscribe(int serverId);
    void retryWaiting();
    int nextServerRequestID();
    std::shared_ptr<common::QuoteDataCallBacker> self();
    std::shared_ptr<IQuoteServer> quoteServer(int serverId);
    void forgetServerRequestId(int serverRequestId);

    DirectorySource m_directory;
    std::mutex m_requestIdMutex;
    int m_nextRequestId = 1;
    std::mutex m_serverRequestIdMutex;
    int m_lastServerRequestId = 1;

    std::mutex m_serverRequestIdsMutex;
    std::map<int, int> m_serverRequestIds; // server request id -> request id

    std::unique_ptr<Kind<common::KlineSubscribe>> m_kline;
    std::unique_ptr<Kind<common::TimeShareSubscribe>> m_timeShare;
    std::unique_ptr<Kind<common::TimeShareSubscribe>> m_dealTick;
    std::unique_ptr<Kind<common::TimeShareSubscribe>> m_callAuction;
    std::unique_ptr<Kind<common::TimeShareSubscribe>> m_shortTerm;

    // Successful connection notices so far (2, 3 and 7): a subscription or batch that is left
    // waiting retries once more when one came while it was offered.
    std::atomic<uint64_t> m_upNotices{0};

    std::mutex m_tableMutex;
    std::map<int, std::shared_ptr<TableQuoteBatch>> m_tableBatches;
    std::mutex m_afterHoursMutex;
    std::map<int, std::shared_ptr<AfterHoursBatch>> m_afterHoursBatches;
};

} // namespace feedstore
