// The newest value pushed for each subscription and the pool tasks that hand such a value (or
// a batch of cached table quotes) to a subscriber who joins later.
#pragma once

#include <memory>
#include <mutex>
#include <variant>
#include <vector>

#include "common/ThreadPool.h"
#include "datacenter/QuoteCallBacker.h"

namespace feedstore {

struct LastQuoteRecord {
    int dataType = -1; // 0..18
    std::variant<std::monostate, common::TableQuote, common::TimeShareData, common::DealTick,
                 common::KlineBar, common::AfterHoursQuote, common::ShortTermEvent,
                 common::CallAuctionItem>
        value;
};

class OnLastQuoteTask : public IThreadPoolTask {
public:
    OnLastQuoteTask(int subscriberId, std::shared_ptr<common::QuoteDataCallBacker> callBacker,
                    LastQuoteRecord record);
    void doTask() override;
    // Returns once a running doTask has finished.
    void stop() override;

private:
    int m_subscriberId;
    std::shared_ptr<common::QuoteDataCallBacker> m_callBacker;
    LastQuoteRecord m_record;
    std::mutex m_mutex;
};

class OnLastQuoteBatchTask : public IThreadPoolTask {
public:
    OnLastQuoteBatchTask(int subscriberId, std::shared_ptr<common::QuoteDataCallBacker> callBacker,
                         std::vector<common::TableQuote> quotes);
    void doTask() override;
    void stop() override;

private:
    int m_subscriberId;
    std::shared_ptr<common::QuoteDataCallBacker> m_callBacker;
    std::vector<common::TableQuote> m_quotes;
    std::mutex m_mutex;
};

} // namespace feedstore
