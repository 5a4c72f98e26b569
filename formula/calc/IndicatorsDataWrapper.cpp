#include "IndicatorsDataWrapper.h"

#include <algorithm>

namespace formula {

namespace {

// Rows of the range [start, end].
template <typename Row>
std::vector<Row> rowsIn(const std::vector<Row>& cached, uint64_t start, uint64_t end)
{
    std::vector<Row> out;
    for (const Row& row : cached) {
        const uint64_t day = static_cast<uint64_t>(row.day);
        if (day >= start && day <= end)
            out.push_back(row);
    }
    return out;
}

// The union of cached and answered rows by time, sorted; a row of the answer replaces the
// cached row of the same time (the newest value of a day still open wins).
template <typename Row>
void mergeByTime(std::vector<Row>& cached, const std::vector<Row>& answer)
{
    std::map<uint64_t, Row> byTime;
    for (const Row& row : cached)
        byTime[static_cast<uint64_t>(row.day)] = row;
    for (const Row& row : answer)
        byTime[static_cast<uint64_t>(row.day)] = row;
    cached.clear();
    cached.reserve(byTime.size());
    for (const auto& [day, row] : byTime)
        cached.push_back(row);
}

// One algorithm for the three row kinds. fetch(range, rows) asks the service.
template <typename Row, typename Fetch>
common::Result cachedQuery(std::vector<Row>& cache, const IndicatorDateRange& range,
                           std::vector<Row>& out, Fetch fetch)
{
    const uint64_t start = static_cast<uint64_t>(range.start);
    const uint64_t end = static_cast<uint64_t>(range.end);
    if (!cache.empty()) {
        const uint64_t first = static_cast<uint64_t>(cache.front().day);
        const uint64_t last = static_cast<uint64_t>(cache.back().day);
        if (start >= first && last > end) {
            out = rowsIn(cache, start, end);
            return common::Result(true, "成功", 0);
        }
    }
    // Ask only for what lies outside the cached rows: the part before them, the part after
    // them, or (nothing cached, or both sides missing) the whole range.
    IndicatorDateRange ask = range;
    if (!cache.empty()) {
        const uint64_t first = static_cast<uint64_t>(cache.front().day);
        const uint64_t last = static_cast<uint64_t>(cache.back().day);
        if (start < first && last >= end)
            ask.end = static_cast<int64_t>(first);
        else if (start >= first)
            ask.start = static_cast<int64_t>(last);
    }
    std::vector<Row> answer;
    const common::Result result = fetch(ask, answer);
    if (result.success) {
        std::vector<Row> sorted = answer;
        std::stable_sort(sorted.begin(), sorted.end(), [](const Row& a, const Row& b) {
            return static_cast<uint64_t>(a.day) < static_cast<uint64_t>(b.day);
        });
        mergeByTime(cache, sorted);
    }
    out = rowsIn(cache, start, end);
    return result;
}

} // namespace

CIndicatorsDataWrapper::CIndicatorsDataWrapper(IIndicators* service) : m_service(service) {}

IIndicators* CIndicatorsDataWrapper::service()
{
    if (!m_service)
        m_service = IIndicators::instance();
    return m_service;
}

common::Result CIndicatorsDataWrapper::GetCapitalFlow(const common::CodeID& code,
                                                      const IndicatorDateRange& range,
                                                      std::vector<CapitalFlowRow>& rows)
{
    std::lock_guard<std::mutex> lock(m_lock);
    IIndicators* indicators = service();
    if (!indicators)
        return common::Result::fail("no indicator service");
    return cachedQuery(m_capitalFlow[code], range, rows,
                       [&](const IndicatorDateRange& ask, std::vector<CapitalFlowRow>& answer) {
                           return indicators->getZjlxStock(code, ask, answer);
                       });
}

common::Result CIndicatorsDataWrapper::GetValuation(const common::CodeID& code,
                                                    const IndicatorDateRange& range,
                                                    std::vector<ValuationBandRow>& rows)
{
    std::lock_guard<std::mutex> lock(m_lock);
    IIndicators* indicators = service();
    if (!indicators)
        return common::Result::fail("no indicator service");
    return cachedQuery(m_valuation[code], range, rows,
                       [&](const IndicatorDateRange& ask, std::vector<ValuationBandRow>& answer) {
                           return indicators->getGzzb(code, ask, answer);
                       });
}

common::Result CIndicatorsDataWrapper::GetHighLowRatio(const common::CodeID& code,
                                                       const IndicatorDateRange& range,
                                                       int rightsMode,
                                                       std::vector<ProfitRatioRow>& rows)
{
    std::lock_guard<std::mutex> lock(m_lock);
    IIndicators* indicators = service();
    if (!indicators)
        return common::Result::fail("no indicator service");
    return cachedQuery(m_ratio[code][rightsMode], range, rows,
                       [&](const IndicatorDateRange& ask, std::vector<ProfitRatioRow>& answer) {
                           return indicators->getHLBL(code, ask, rightsMode, answer);
                       });
}

} // namespace formula
