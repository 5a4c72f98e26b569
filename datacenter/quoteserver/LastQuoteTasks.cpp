/*
 * Replays a kept value to one subscriber from a thread pool. A task takes its callback and data at
 * construction, and doTask makes at most one callback with an ok result. doTask and stop share the
 * task's mutex, so stop waits for a delivery in progress; the callback therefore must not call
 * stop on its own task.
 */
#include "quoteserver/LastQuoteTasks.h"

namespace feedstore {

OnLastQuoteTask::OnLastQuoteTask(int subscriberId,
                                 std::shared_ptr<common::QuoteDataCallBacker> callBacker,
                                 LastQuoteRecord record)
    : m_subscriberId(subscriberId), m_callBacker(std::move(callBacker)), m_record(std::move(record))
{
}

void OnLastQuoteTask::doTask()
{
    const common::Result result = common::Result::ok();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_callBacker)
        return;
    const int type = m_record.dataType;
    static const IndicatorPointMap noIndicators;
    // The type number picks the callback and get_if checks that the variant really holds the
    // matching record. Type 7 with a KlineBar goes to onRealTimeKline; type 7 with a DealTick
    // delivers nothing. The default -1 matches no branch.
    if (type >= 0 && type <= 3) {
        if (auto* quote = std::get_if<common::TableQuote>(&m_record.value))
            m_callBacker->onRealTimeQuoteTable(m_subscriberId, result, {*quote});
    } else if (type == 4) {
        // The record carries no indicator points, so the shared empty map fills that argument,
        // here and for K-lines.
        if (auto* point = std::get_if<common::TimeShareData>(&m_record.value))
            m_callBacker->onRealTimeTimeShare(m_subscriberId, result, {*point}, noIndicators);
    } else if (type == 5) {
        if (auto* tick = std::get_if<common::DealTick>(&m_record.value))
            m_callBacker->onRealTimeDealTick(m_subscriberId, result, {*tick});
    } else if (type >= 6 && type <= 15) {
        if (auto* bar = std::get_if<common::KlineBar>(&m_record.value))
            m_callBacker->onRealTimeKline(m_subscriberId, result, {*bar}, noIndicators);
    } else if (type == 16) {
        if (auto* quote = std::get_if<common::AfterHoursQuote>(&m_record.value))
            m_callBacker->onRealTimeAfterHours(m_subscriberId, result, {*quote});
    }
    // Short-term events and call-auction items are kept but never replayed.
}

void OnLastQuoteTask::stop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
}

OnLastQuoteBatchTask::OnLastQuoteBatchTask(int subscriberId,
                                           std::shared_ptr<common::QuoteDataCallBacker> callBacker,
                                           std::vector<common::TableQuote> quotes)
    : m_subscriberId(subscriberId), m_callBacker(std::move(callBacker)), m_quotes(std::move(quotes))
{
}

void OnLastQuoteBatchTask::doTask()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The whole batch goes out in one call, even when the list is empty; a null callback skips it.
    if (m_callBacker)
        m_callBacker->onRealTimeQuoteTable(m_subscriberId, common::Result::ok(), m_quotes);
}

void OnLastQuoteBatchTask::stop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
}

} // namespace feedstore
