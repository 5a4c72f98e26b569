// The history quote router: forwards each request to the first connected quote server that
// serves the code, under a server request id of its own, and hands the one answer back under
// the caller's id. A request asked for before its server is up waits under the caller's id and
// is sent on the next successful connection notice.
#pragma once

#include <atomic>
#include <functional>

#include "datacenter/IHistoryQuote.h"
#include "quote/RouteRecord.h"

namespace feedstore {

class HistoryQuote final : public IHistoryQuote,
                           public common::QuoteDataCallBacker,
                           public common::StatusCallBacker,
                           public std::enable_shared_from_this<HistoryQuote> {
public:
    explicit HistoryQuote(DirectorySource directory);

    common::Result init();
    common::Result release();

    int generateRequestID() override;
    common::Result requestKlineData(int requestId, const common::KlineRequest& request) override;
    common::Result cancelKlineDataRequest(int requestId) override;
    common::Result requestTimeShareData(int requestId,
                                        const common::TimeShareRequest& request) override;
    common::Result cancelTimeShareDataRequest(int requestId) override;
    common::Result requestDealTickData(int requestId,
                                       const common::TimeShareRequest& request) override;
    common::Result cancelDealTickDataRequest(int requestId) override;
    common::Result requestCallactionData(int requestId,
                                         const common::TimeShareRequest& request) override;
    common::Result cancelCallactionDataRequest(int requestId) override;
    common::Result requestShortTermData(int requestId,
                                        const common::ShortTermRequest& request) override;
    common::Result cancelShortTermDataRequest(int requestId) override;
    common::Result
    requestCostDistributionData(int requestId,
                                const common::CostDistributionRequest& request) override;

    void onHistoryKline(int id, const common::Result& result,
                        const std::vector<common::KlineBar>& bars,
                        const IndicatorSeriesMap& indicators) override;
    void onHistoryTimeShare(int id, const common::Result& result,
                            const std::vector<common::TimeShareData>& points,
                            const IndicatorSeriesMap& indicators) override;
    void onHistoryDealTick(int id, const common::Result& result,
                           const std::vector<common::DealTick>& ticks) override;
    void onHistoryCallaction(int id, const common::Result& result,
                             const std::vector<common::CallAuctionItem>& items) override;
    void onHistoryShortTerm(int id, const common::Result& result,
                            const std::vector<common::ShortTermEvent>& events) override;
    void onCostDistribution(int id, const common::Result& result,
                            const common::CostDistributionData& data) override;

    void onStatus(common::StatusType status, const common::Result& result, int serverId) override;

    // Routes still waiting for their answer, over every kind (tests).
    size_t pendingCount();
    // Requests waiting for their server to come up, over every kind (tests).
    size_t waitingCount();

private:
    template <class Record> struct Kind;

    template <class Record>
    common::Result submit(Kind<Record>& kind, int requestId, const Record& request);
    // notUp, when given, tells whether the failure came from no server being up yet.
    template <class Record>
    common::Result route(Kind<Record>& kind, int requestId, const Record& request,
                         bool* notUp = nullptr);
    template <class Record> void retryKind(Kind<Record>& kind);
    void retryWaiting();
    bool isServedAnywhere(const common::CodeID& code, common::QuoteDataType dataType);
    // endsWaiting: the caller's cancel, which also ends the id's wait for a server.
    template <class Record>
    common::Result cancel(Kind<Record>& kind, int requestId, bool endsWaiting = true);
    template <class Record, class Deliver>
    void deliver(Kind<Record>& kind, int serverRequestId, Deliver&& call);
    template <class Record> void resend(Kind<Record>& kind, int serverId);
    template <class Record> void cancelKind(Kind<Record>& kind);

    void resendRequest(int serverId);
    void cancelAll();
    int nextServerRequestID();

    DirectorySource m_directory;
    std::mutex m_requestIdMutex;
    int m_nextRequestId = 0;
    std::mutex m_serverRequestIdMutex;
    int m_lastServerRequestId = 0;
    std::atomic<uint64_t> m_upNotices{0}; // successful connection notices so far

    std::mutex m_serverRequestIdsMutex;
    std::map<int, int> m_serverRequestIds; // server request id -> request id

    std::unique_ptr<Kind<common::KlineRequest>> m_kline;
    std::unique_ptr<Kind<common::TimeShareRequest>> m_timeShare;
    std::unique_ptr<Kind<common::TimeShareRequest>> m_dealTick;
    std::unique_ptr<Kind<common::TimeShareRequest>> m_callaction;
    std::unique_ptr<Kind<common::ShortTermRequest>> m_shortTerm;
    std::unique_ptr<Kind<common::CostDistributionRequest>> m_costDistribution;

public:
    ~HistoryQuote() override;
};

} // namespace feedstore
